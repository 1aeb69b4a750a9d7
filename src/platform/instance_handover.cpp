#include "platform/instance_handover.h"

#include "platform/handover_message.h"
#include "platform/peer_user.h"

#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The running program's answer once it has queued the files.
constexpr char kTaken = 'K';
constexpr int kConnectMilliseconds = 2000;
} // namespace

InstanceHandover::InstanceHandover(const QString& socketPath, FilesReceiver onFiles)
    : socketPath(socketPath)
    , onFiles(std::move(onFiles))
{
    connect(&server, &QLocalServer::newConnection, this, &InstanceHandover::AcceptConnections);
}

InstanceHandover::~InstanceHandover() = default;

InstanceHandover::Outcome InstanceHandover::Start(const QStringList& files)
{
    // Two programs started at the same moment must not both find no one listening, or the second would
    // remove the first one's socket and take it over.
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kAnswerMilliseconds)) {
        errorText = QStringLiteral("the lock file %1 cannot be taken").arg(lock.fileName());
        return Outcome::Alone;
    }

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(kConnectMilliseconds))
        return HandOver(socket, files);
    switch (socket.error()) {
    case QLocalSocket::ServerNotFoundError:
        break;
    case QLocalSocket::ConnectionRefusedError:
        // A socket file that no one listens on is left from a program that did not end cleanly.
        QLocalServer::removeServer(socketPath);
        break;
    default:
        errorText = QStringLiteral("%1 cannot be reached: %2").arg(socketPath, socket.errorString());
        return Outcome::Alone;
    }
    return Listen();
}

InstanceHandover::Outcome InstanceHandover::HandOver(QLocalSocket& socket, const QStringList& files)
{
    const QByteArray message = EncodeHandover(files);
    if (message.isEmpty()) {
        errorText = QStringLiteral("too many files, or a name too long, to hand to the running program");
        return Outcome::Refused;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kAnswerMilliseconds)) {
            errorText = QStringLiteral("the files could not be sent: %1").arg(socket.errorString());
            return Outcome::Refused;
        }
    }
    if (!socket.waitForReadyRead(kAnswerMilliseconds) || socket.read(1) != QByteArray(1, kTaken)) {
        errorText = QStringLiteral("the running program did not take the files");
        return Outcome::Refused;
    }
    return Outcome::HandedOver;
}

InstanceHandover::Outcome InstanceHandover::Listen()
{
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(socketPath)) {
        errorText = QStringLiteral("%1 cannot be listened on: %2").arg(socketPath, server.errorString());
        return Outcome::Alone;
    }
    // Connecting needs write access only; the folder already keeps everyone else out.
    ::chmod(QFile::encodeName(socketPath).constData(), S_IRUSR | S_IWUSR);
    return Outcome::Listening;
}

void InstanceHandover::AcceptConnections()
{
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (PeerUserId(socket->socketDescriptor()) != ::geteuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QTimer::singleShot(kAnswerMilliseconds, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        auto received = std::make_shared<QByteArray>();
        auto readMessage = [this, socket, received] {
            // Reads no further than one byte past the largest message, so the decoder refuses it, and
            // asks for no more than is there, since read() makes room for all it is asked for.
            const qint64 room = kHandoverMaxMessageBytes + 1 - received->size();
            received->append(socket->read(std::clamp<qint64>(socket->bytesAvailable(), 1, std::max<qint64>(room, 1))));
            QStringList files;
            switch (DecodeHandover(*received, files)) {
            case HandoverDecode::Incomplete:
                return;
            case HandoverDecode::Refused:
                socket->abort();
                socket->deleteLater();
                return;
            case HandoverDecode::Complete:
                received->clear();
                socket->write(QByteArray(1, kTaken));
                socket->disconnectFromServer();
                if (onFiles)
                    onFiles(files);
                return;
            }
        };
        connect(socket, &QLocalSocket::readyRead, socket, readMessage);
        if (socket->bytesAvailable() > 0)
            readMessage();
    }
}
