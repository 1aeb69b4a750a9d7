// The end of an encrypted data connection after its last byte: the program keeps its end open for the
// server's own close, but no longer than the connection's time-out.

#include "control_socket_setup.h"
#include "ftp/socket_control.h"
#include "support/test_certificate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The server's end: TLS with the test certificate, reading everything that comes.
class TlsPeerServer : public QTcpServer
{
public:
    TlsPeerServer(const QSslCertificate& certificate, const QSslKey& key)
        : certificate(certificate)
        , key(key)
    {
    }

    QSslSocket* peer = nullptr;
    QByteArray received;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        peer = new QSslSocket(this);
        peer->setSocketDescriptor(descriptor);
        peer->setLocalCertificate(certificate);
        peer->setPrivateKey(key);
        QObject::connect(peer, &QSslSocket::readyRead, peer, [this] { received += peer->readAll(); });
        peer->startServerEncryption();
    }

private:
    QSslCertificate certificate;
    QSslKey key;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True once the program has let go of its end: the connection then answers a byte with a reset.
bool LetGo(int serverEnd)
{
    const char byte = 'x';
    if (::send(serverEnd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
        return true;
    char ignored = 0;
    return ::recv(serverEnd, &ignored, 1, MSG_DONTWAIT) < 0 && errno == ECONNRESET;
}
} // namespace

TEST(TlsDataClose, AServerThatNeverClosesIsHeldOnlyForTheConnectionTimeOut)
{
    TestCertificate certificate;
    ASSERT_TRUE(certificate.Valid()) << certificate.ErrorText().toStdString();
    TlsPeerServer server(QSslCertificate(ReadAll(certificate.CertificateFile())),
                         QSslKey(ReadAll(certificate.KeyFile()), QSsl::Rsa));
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));

    constexpr int kTimeoutMs = 300;
    SocketControl data;
    data.SetCleanEndOnlyByFinish(true);
    ASSERT_TRUE(ConnectControl(data, QString::number(server.serverPort()), kTimeoutMs));
    ASSERT_TRUE(data.StartClientEncryption(QStringLiteral("127.0.0.1"))) << data.LastError().toStdString();
    ASSERT_TRUE(server.peer);
    const QByteArray bytes(100000, 'd');
    qint64 length = bytes.size();
    ASSERT_EQ(data.Send(bytes, length), bytes.size()) << data.LastError().toStdString();

    // The server's end stays open whatever its TLS socket does: this copy of it is never closed until
    // the end of the test.
    const int serverEnd = ::dup(static_cast<int>(server.peer->socketDescriptor()));
    ASSERT_GE(serverEnd, 0);
    data.Finish();
    EXPECT_FALSE(data.Active());
    // The server takes the whole stream and the TLS close, and its TLS socket goes; the connection
    // stays, held by the copy.
    QElapsedTimer clock;
    clock.start();
    while (server.peer->state() != QAbstractSocket::UnconnectedState && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(server.peer->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(server.received, bytes);

    // Bounded well below the linger that a fixed wait would give; the time-out is far shorter still.
    clock.restart();
    bool letGo = false;
    while (!letGo && clock.elapsed() < 6000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
        letGo = LetGo(serverEnd);
    }
    EXPECT_TRUE(letGo);
    ::close(serverEnd);
}
