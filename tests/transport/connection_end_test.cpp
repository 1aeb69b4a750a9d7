// How a released connection ends, seen from a plain socket at the far end: bytes still queued in the
// socket go out before a clean end and are thrown away when it is dropped, and a reset is heard as a
// failure, not as the end of the stream.

#include "transport/connection_end.h"
#include "transport/socket_result.h"
#include "transport/stream_connection.h"
#include "transport/tls_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QSslSocket>
#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct EndCase
{
    const char* name;
    ConnectionEnd how;
    QByteArray received; // by the far end before its read ends
    bool reset; // the read ends with a reset, not with the end of the stream
};

class ConnectionEndTest : public ::testing::TestWithParam<EndCase>
{
protected:
    void SetUp() override
    {
        listening = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listening, 1), 0);
        socklen_t length = sizeof address;
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    void TearDown() override
    {
        if (farEnd >= 0)
            ::close(farEnd);
        ::close(listening);
    }

    // Reads until the stream ends or fails, running the event loop meanwhile so that the closing socket
    // can send what it queued; bounded so that a fault cannot hang the suite.
    void ReadToEnd(QByteArray& received, bool& reset)
    {
        const QDeadlineTimer bound(10000);
        while (!bound.hasExpired()) {
            QCoreApplication::processEvents();
            pollfd watched{farEnd, POLLIN, 0};
            if (::poll(&watched, 1, 10) <= 0)
                continue;
            char bytes[256];
            const ssize_t count = ::recv(farEnd, bytes, sizeof bytes, 0);
            if (count > 0) {
                received.append(bytes, count);
                continue;
            }
            reset = count < 0 && errno == ECONNRESET;
            return;
        }
        ADD_FAILURE() << "the far end's read did not end";
    }

    int listening = -1;
    int farEnd = -1;
    quint16 port = 0;
};

TEST_P(ConnectionEndTest, TheFarEndHearsTheEndAsAsked)
{
    const EndCase& end = GetParam();
    QObject owner;
    StreamConnection stream(owner);
    TlsClient tls(stream);
    stream.SetTimeout(5000);
    QSslSocket* socket = stream.NewSocket();
    stream.Adopt(socket);
    tls.Watch(socket);
    ASSERT_EQ(stream.ConnectTo(QStringLiteral("127.0.0.1"), port, QAbstractSocket::IPv4Protocol), kSocketOk)
        << stream.LastError().toStdString();
    farEnd = ::accept(listening, nullptr, nullptr);
    ASSERT_GE(farEnd, 0);

    qint64 sent = 0;
    ASSERT_TRUE(stream.SendAll("sent", 4, sent));
    // Queued in the socket, not yet handed to the system: no event loop has run since.
    socket->write("queued");
    EndConnection(stream.Release(), end.how, stream.Timeout(), tls, owner);

    QByteArray received;
    bool reset = false;
    ReadToEnd(received, reset);
    EXPECT_EQ(reset, end.reset);
    // What reaches the far end before a reset may or may not be read: the reset throws it away.
    if (!end.reset) {
        EXPECT_EQ(received, end.received);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ConnectionEndTest,
                         ::testing::Values(EndCase{"Clean", ConnectionEnd::Clean, "sentqueued", false},
                                           EndCase{"Dropped", ConnectionEnd::Dropped, "sent", false},
                                           EndCase{"Reset", ConnectionEnd::Reset, {}, true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

} // namespace
