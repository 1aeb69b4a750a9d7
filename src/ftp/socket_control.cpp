#include "ftp/socket_control.h"

#include "ftp/port_argument.h"
#include "transport/connection_end.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>
#include <limits>
#include <utility>

namespace {
constexpr int kIPv4Family = 2;
constexpr int kStreamSocket = 1;
constexpr int kAnyProtocol = 0;
constexpr int kTcpProtocol = 6;

// The remote port text as typed: digits only (blanks around them allowed), 1 to 65535.
int ParsePortText(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 5)
        return 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    const int port = digits.toInt();
    return port <= 65535 ? port : 0;
}

int CountAsInt(qint64 count)
{
    return static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max()));
}
} // namespace

SocketControl::SocketControl(QObject* parent)
    : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &SocketControl::Timer);
}

SocketControl::~SocketControl()
{
    timer.stop();
    DropConnection(UncleanEnd());
    listener.Close();
}

void SocketControl::SetTimerInterval(int milliseconds)
{
    if (milliseconds <= 0)
        timer.stop();
    else
        timer.start(milliseconds);
}

void SocketControl::SetAction(SocketAction action)
{
    switch (action) {
    case SocketAction::AcceptDataConnection:
        Accept();
        break;
    case SocketAction::CancelOperation:
        Cancel();
        break;
    case SocketAction::DropConnection:
        DropConnection(UncleanEnd());
        break;
    case SocketAction::CloseAll:
        Disconnect();
        break;
    }
}

void SocketControl::WriteAbortSequence()
{
    SetAction(SocketAction::CancelOperation);
    SetAction(SocketAction::DropConnection);
    SetAction(SocketAction::CloseAll);
}

bool SocketControl::Readable() const
{
    if (replies.HasBufferedInput())
        return true;
    if (!stream.Socket())
        return false;
    if (stream.HasUnreadBytes())
        return true;
    // Encrypted bytes in the system may be no more than TLS's own messages (a session ticket): only
    // what has been decrypted counts.
    if (Encrypted())
        return false;
    return stream.SystemHasUnreadBytes();
}

bool SocketControl::Active() const
{
    return stream.Connected() || listener.Listening();
}

bool SocketControl::ClosedByPeer() const
{
    return stream.ClosedByPeer();
}

QString SocketControl::LocalAddress() const
{
    return stream.LocalAddress();
}

QHostAddress SocketControl::PeerAddress() const
{
    return stream.PeerAddress();
}

QString SocketControl::PortArgument() const
{
    if (!listener.Listening())
        return {};
    return PortArgumentFor(QHostAddress(reportedAddress.trimmed()), listener.Port());
}

quint16 SocketControl::ListeningPort() const
{
    return listener.Port();
}

int SocketControl::Connect()
{
    if (stream.RefusedInEventHandler())
        return kSocketCancelled;
    DropConnection(UncleanEnd());
    listener.Close();
    if (!StreamSettingsValid())
        return Fail(kSocketBadSettings, QStringLiteral("Only TCP stream sockets can be opened."));
    const int port = ParsePortText(remotePort);
    if (port == 0)
        return Fail(kSocketBadSettings, QStringLiteral("The port is not a number from 1 to 65535."));
    const QString host = remoteHost.trimmed();
    if (host.isEmpty())
        return Fail(kSocketBadSettings, QStringLiteral("No host name was given."));

    QSslSocket* socket = stream.NewSocket();
    if (localPort != 0 || !bindAddress.trimmed().isEmpty()) {
        const QHostAddress local = LocalBindAddress();
        if (local.isNull() || localPort < 0 || localPort > 65535) {
            delete socket;
            return Fail(kSocketBadSettings, QStringLiteral("The local address or port is not valid."));
        }
        if (!socket->bind(local, static_cast<quint16>(localPort))) {
            const QString reason = socket->errorString();
            delete socket;
            return Fail(kSocketFailed, reason);
        }
    }
    Adopt(socket);
    const int result = stream.ConnectTo(host, static_cast<quint16>(port),
                                        addressFamily == kIPv4Family ? QAbstractSocket::IPv4Protocol
                                                                     : QAbstractSocket::AnyIPProtocol);
    if (result == kSocketOk)
        StartReplyClock();
    else
        DropConnection(UncleanEnd());
    return result;
}

int SocketControl::Listen()
{
    DropConnection(UncleanEnd());
    listener.Close();
    if (!StreamSettingsValid())
        return Fail(kSocketBadSettings, QStringLiteral("Only TCP stream sockets can be opened."));
    const QHostAddress local = LocalBindAddress();
    if (local.isNull() || localPort < 0 || localPort > 65535)
        return Fail(kSocketBadSettings, QStringLiteral("The bind address or local port is not valid."));
    return listener.Listen(local, static_cast<quint16>(localPort));
}

std::optional<QByteArray> SocketControl::ReadSome(qint64 maxBytes)
{
    return ReadSomeBy(QDeadlineTimer(QDeadlineTimer::Forever), maxBytes);
}

std::optional<QByteArray> SocketControl::ReadSomeBy(QDeadlineTimer deadline, qint64 maxBytes)
{
    return stream.ReadSomeBy(deadline, maxBytes);
}

void SocketControl::StartReplyClock()
{
    const int timeoutMs = stream.Timeout();
    replyClock = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
}

QDeadlineTimer SocketControl::TakeReplyDeadline()
{
    if (!replyClock)
        StartReplyClock();
    return *std::exchange(replyClock, std::nullopt);
}

int SocketControl::Send(const QByteArray& data, qint64& length)
{
    const qint64 wanted = std::clamp<qint64>(length, 0, data.size());
    length = 0;
    if (!stream.CanSend())
        return -1;
    if (wanted == 0)
        return 0;
    if (Encrypted()) {
        const qint64 sent = tls.Send(data.constData(), wanted);
        if (sent < 0)
            return -1;
        length = sent;
        return CountAsInt(sent);
    }
    return stream.SendAll(data.constData(), wanted, length) ? CountAsInt(wanted) : -1;
}

qint64 SocketControl::SendAvailable(const char* bytes, qint64 length)
{
    if (!stream.CanSend())
        return -1;
    if (length <= 0)
        return 0;
    if (Encrypted())
        return tls.Send(bytes, length);
    return stream.SendAvailable(bytes, length);
}

StreamConnection::FileSendEnd SocketControl::SendFileAvailable(int file, qint64 offset, qint64 length, qint64& taken)
{
    taken = 0;
    if (!stream.CanSend())
        return StreamConnection::FileSendEnd::Failed;
    if (Encrypted())
        return StreamConnection::FileSendEnd::Refused;
    return stream.SendFileAvailable(file, offset, length, taken);
}

qint64 SocketControl::UnsentBytes() const
{
    return stream.SystemUnsentBytes() + (Encrypted() ? tls.GatheredBytes() : 0);
}

qint64 SocketControl::WaitUntilUnsentBelow(qint64 unsent)
{
    if (!stream.CanSend())
        return -1;
    if (Encrypted() && !tls.SendGatheredNow())
        return -1;
    const qint64 systemUnsent = stream.SystemUnsentBytes();
    if (systemUnsent < unsent)
        return systemUnsent;
    return stream.WaitUntilUnsentBelow(unsent);
}

bool SocketControl::StartClientEncryption(const QString& verifyName, const QByteArray& sessionTicket)
{
    if (!tls.CanStart())
        return false;
    if (tls.Encrypted())
        return true;
    // What came before the encryption cannot be trusted.
    replies.Clear();
    return tls.Handshake(verifyName, sessionTicket);
}

void SocketControl::SetEncryptedSendPiece(qint64 bytes)
{
    tls.SetSendPiece(bytes);
}

bool SocketControl::Encrypted() const
{
    return tls.Encrypted();
}

QString SocketControl::EncryptionProtocol() const
{
    return tls.Protocol();
}

QSslCertificate SocketControl::PeerCertificate() const
{
    return tls.PeerCertificate();
}

QByteArray SocketControl::SessionTicket() const
{
    return tls.SessionTicket();
}

void SocketControl::MoveToThread(QThread* thread)
{
    moveToThread(thread);
    timer.moveToThread(thread);
}

void SocketControl::Cancel()
{
    stream.Cancel();
}

void SocketControl::Disconnect()
{
    listener.Close();
    DropConnection(cleanEndOnlyByFinish ? ConnectionEnd::Reset : ConnectionEnd::Clean);
}

void SocketControl::Finish()
{
    listener.Close();
    DropConnection(ConnectionEnd::Clean);
}

void SocketControl::Abandon()
{
    listener.Close();
    DropConnection(ConnectionEnd::Reset);
}

void SocketControl::Adopt(QTcpSocket* socket)
{
    DropConnection(UncleanEnd());
    replies.Clear();
    replyClock.reset();
    stream.Adopt(socket);
    tls.Watch(qobject_cast<QSslSocket*>(socket));
}

ConnectionEnd SocketControl::UncleanEnd() const
{
    return cleanEndOnlyByFinish ? ConnectionEnd::Reset : ConnectionEnd::Dropped;
}

void SocketControl::DropConnection(ConnectionEnd how)
{
    replies.Clear();
    tls.StopGathering();
    QTcpSocket* socket = stream.Release();
    if (!socket) {
        tls.DropGathered();
        return;
    }
    EndConnection(socket, how, stream.Timeout(), tls, *this);
}

void SocketControl::Accept()
{
    listener.Accept([this] { return ExpectedDataPeer(); }, [this](QTcpSocket* socket) { Adopt(socket); });
}

QHostAddress SocketControl::ExpectedDataPeer() const
{
    if (!expectedPeer.isNull())
        return expectedPeer;
    if (controlConnection)
        return controlConnection->PeerAddress();
    return {};
}

QHostAddress SocketControl::LocalBindAddress() const
{
    const QString text = bindAddress.trimmed();
    if (!text.isEmpty())
        return QHostAddress(text);
    return addressFamily == kIPv4Family ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::Any);
}

bool SocketControl::StreamSettingsValid()
{
    return socketType == kStreamSocket && (protocol == kAnyProtocol || protocol == kTcpProtocol);
}

int SocketControl::Fail(int result, const QString& message)
{
    stream.SetLastError(message);
    return result;
}
