#include "platform/instance_handover.h"

#include "platform/handover_message.h"
#include "platform/peer_user.h"

#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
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

InstanceHandover::InstanceHandover(const QString& socketPath, FilesReceiver onFiles, int idleMilliseconds)
    : socketPath(socketPath)
    , onFiles(std::move(onFiles))
    , idleMilliseconds(idleMilliseconds)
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

// What one accepted connection has sent so far, and its clock of silence.
class HandoverConnection : public QObject
{
public:
    HandoverConnection(QLocalSocket* socket, int idleMilliseconds)
        : QObject(socket)
    {
        idle.setSingleShot(true);
        idle.setInterval(idleMilliseconds);
        connect(&idle, &QTimer::timeout, socket, [socket] { Drop(socket); });
        idle.start();
    }

    static void Drop(QLocalSocket* socket)
    {
        socket->abort();
        socket->deleteLater();
    }

    HandoverReader reader;
    QTimer idle;
};

void InstanceHandover::AcceptConnections()
{
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        if (connections >= kMaxConnections || PeerUserId(socket->socketDescriptor()) != ::geteuid()) {
            HandoverConnection::Drop(socket);
            continue;
        }
        ++connections;
        connect(socket, &QObject::destroyed, this, [this] { --connections; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kAnswerMilliseconds, socket, [socket] { HandoverConnection::Drop(socket); });
        const QPointer<HandoverConnection> connection = new HandoverConnection(socket, idleMilliseconds);
        const auto read = [this, socket, connection] {
            if (connection)
                Read(socket, *connection);
        };
        connect(socket, &QLocalSocket::readyRead, socket, read);
        if (socket->bytesAvailable() > 0)
            read();
    }
}

void InstanceHandover::Read(QLocalSocket* socket, HandoverConnection& connection)
{
    connection.idle.start();
    // Reads no further than one byte past the largest message, so the reader refuses it, and asks for
    // no more than is there, since read() makes room for all it is asked for.
    const qint64 room = kHandoverMaxMessageBytes + 1;
    switch (connection.reader.Feed(socket->read(std::clamp<qint64>(socket->bytesAvailable(), 1, room)))) {
    case HandoverDecode::Incomplete:
        return;
    case HandoverDecode::Refused:
        HandoverConnection::Drop(socket);
        return;
    case HandoverDecode::Complete: {
        const QStringList files = connection.reader.Paths();
        // Answered once: what the sender adds after its message is no concern of this one.
        delete &connection;
        socket->write(QByteArray(1, kTaken));
        socket->disconnectFromServer();
        if (onFiles)
            onFiles(files);
        return;
    }
    }
}
