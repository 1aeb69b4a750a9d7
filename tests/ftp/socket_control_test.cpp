#include "control_socket_setup.h"
#include "ftp/port_argument.h"
#include "ftp/socket_control.h"
#include "ftp/socket_error.h"
#include "platform/unwind.h"
#include "support/ftp_scripted_peer.h"
#include "test_session.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

quint16 UnusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A scripted peer listening on 127.0.0.1 and the control socket under test. Script what the peer
// sends on connect before ConnectToPeer.
class SocketControlTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(peer.Listen()); }

    ::testing::AssertionResult ConnectToPeer(int timeoutMs, const QString& host = QStringLiteral("127.0.0.1"))
    {
        return ConnectControl(socket, peer.PortText(), timeoutMs, host);
    }

    FtpScriptedPeer peer;
    SocketControl socket;
};

TEST_F(SocketControlTest, ConnectsSendsAndReads)
{
    peer.SendOnConnect("220 Hello.\r\n");
    peer.AnswerNextCommand("331 Go on.\r\n");
    ASSERT_TRUE(ConnectToPeer(5000));
    EXPECT_TRUE(socket.Active());
    EXPECT_EQ(socket.LocalAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(socket.ReadSome(), QByteArray("220 Hello.\r\n"));

    const QByteArray command = "USER tester\r\nignored";
    qint64 length = command.size() - 7;
    EXPECT_EQ(socket.Send(command, length), 13);
    EXPECT_EQ(length, 13);
    EXPECT_EQ(socket.ReadSome(), QByteArray("331 Go on.\r\n"));
    EXPECT_EQ(peer.Received(), QByteArray("USER tester\r\n"));
    EXPECT_FALSE(socket.Busy());

    socket.Disconnect();
    EXPECT_FALSE(socket.Active());
    EXPECT_EQ(socket.LocalAddress(), QString());
    socket.Disconnect();
}

TEST_F(SocketControlTest, ReadTimesOutWhenThePeerIsSilent)
{
    ASSERT_TRUE(ConnectToPeer(200));
    EXPECT_FALSE(socket.ReadSome());
    EXPECT_FALSE(socket.Busy());
    EXPECT_TRUE(socket.Active());
}

TEST_F(SocketControlTest, ReadsWhatArrivedBeforeThePeerClosedThenFails)
{
    peer.SendOnConnect("421 Bye.\r\n");
    ASSERT_TRUE(ConnectToPeer(5000));
    EXPECT_EQ(socket.ReadSome(), QByteArray("421 Bye.\r\n"));
    peer.CloseClient();
    EXPECT_FALSE(socket.ReadSome());
}

TEST(SocketControl, ConnectFailsForARefusedPortOrABadPortText)
{
    const struct
    {
        const char* name;
        QString port;
        int result;
    } cases[] = {
        {"refused", QString::number(UnusedPort()), kSocketFailed},
        {"letters", QStringLiteral("ftp"), kSocketBadSettings},
        {"empty", QString(), kSocketBadSettings},
        {"zero", QStringLiteral("0"), kSocketBadSettings},
        {"too large", QStringLiteral("65536"), kSocketBadSettings},
        {"digits then letters", QStringLiteral("21x"), kSocketBadSettings},
        {"negative", QStringLiteral("-21"), kSocketBadSettings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocketControl socket;
        ConfigureControl(socket, c.port, 5000);
        EXPECT_EQ(socket.Connect(), c.result);
        EXPECT_FALSE(socket.Active());
        EXPECT_FALSE(socket.Busy());
    }
}

TEST(SocketControl, SendOnAClosedSocketFails)
{
    SocketControl socket;
    qint64 length = 4;
    EXPECT_EQ(socket.Send("QUIT", length), -1);
    EXPECT_EQ(length, 0);
}

TEST_F(SocketControlTest, TimerTicksWhileAReadWaitsAndIsBusyThen)
{
    ASSERT_TRUE(ConnectToPeer(0));

    int ticks = 0;
    int busyTicks = 0;
    QObject::connect(&socket, &SocketControl::Timer, [&] {
        ++ticks;
        if (socket.Busy())
            ++busyTicks;
        if (ticks == 3)
            peer.Send("220 Ready.\r\n");
    });
    socket.SetTimerInterval(20);
    EXPECT_EQ(socket.TimerInterval(), 20);
    EXPECT_EQ(socket.ReadSome(), QByteArray("220 Ready.\r\n"));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(busyTicks, 3);

    socket.SetTimerInterval(0);
    EXPECT_EQ(socket.TimerInterval(), 0);
}

TEST_F(SocketControlTest, TimerTicksEverySecondDuringAWait)
{
    ASSERT_TRUE(ConnectToPeer(0));
    QSignalSpy ticks(&socket, &SocketControl::Timer);
    QObject::connect(&socket, &SocketControl::Timer, [&] {
        if (socket.Busy())
            socket.Cancel();
    });
    socket.SetTimerInterval(1000);
    EXPECT_FALSE(socket.ReadSome());
    EXPECT_EQ(ticks.count(), 1);
}

// A click on Abort reaches the program as a posted event; the window tests click the real button while
// a read waits.
TEST_F(SocketControlTest, APostedEventIsHandledWhileAReadWaits)
{
    ASSERT_TRUE(ConnectToPeer(5000));

    QObject receiver;
    bool busyInHandler = false;
    QMetaObject::invokeMethod(
        &receiver,
        [&] {
            busyInHandler = socket.Busy();
            peer.Send("226 Done.\r\n");
        },
        Qt::QueuedConnection);
    EXPECT_EQ(socket.ReadSome(), QByteArray("226 Done.\r\n"));
    EXPECT_TRUE(busyInHandler);
}

TEST(SocketControl, CancelAndTheAbortSequenceEndAWaitAtOnce)
{
    const struct
    {
        const char* name;
        std::function<void(SocketControl&)> stop;
        bool activeAfter;
    } cases[] = {
        {"cancel", [](SocketControl& s) { s.Cancel(); }, true},
        {"action 5 alone", [](SocketControl& s) { s.SetAction(SocketAction::CancelOperation); }, true},
        {"abort sequence", [](SocketControl& s) { s.WriteAbortSequence(); }, false},
        {"disconnect", [](SocketControl& s) { s.Disconnect(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpScriptedPeer peer;
        ASSERT_TRUE(peer.Listen());
        SocketControl socket;
        ASSERT_TRUE(ConnectControl(socket, peer.PortText(), 0));
        QTimer::singleShot(10, &socket, [&] { c.stop(socket); });
        EXPECT_FALSE(socket.ReadSome());
        EXPECT_FALSE(socket.Busy());
        EXPECT_EQ(socket.Active(), c.activeAfter);
        // A cancel ends the wait that was running, not the next one.
        if (c.activeAfter) {
            peer.Send("200 Still here.\r\n");
            EXPECT_EQ(socket.ReadSome(), QByteArray("200 Still here.\r\n"));
        }
    }
}

TEST_F(SocketControlTest, AnAbandonedSessionUnwindsOutOfAWait)
{
    ASSERT_TRUE(ConnectToPeer(0));
    QTimer::singleShot(10, &socket, [] { MarkSessionAbandoned(); });
    EXPECT_THROW(socket.ReadSome(), SessionUnwind);
    EXPECT_FALSE(socket.Busy());
    ClearSessionAbandoned();
}

TEST_F(SocketControlTest, AReadInsideAHandlerOfAnAbandonedSessionFailsAndTheSessionUnwinds)
{
    ASSERT_TRUE(ConnectToPeer(0));
    bool handlerReadFailed = false;
    QTimer::singleShot(10, &socket, [&] {
        MarkSessionAbandoned();
        handlerReadFailed = !socket.ReadSome();
    });
    EXPECT_THROW(socket.ReadSome(), SessionUnwind);
    EXPECT_TRUE(handlerReadFailed);
    ClearSessionAbandoned();
}

TEST_F(SocketControlTest, AHostNameIsResolvedToIPv4)
{
    ASSERT_TRUE(ConnectToPeer(5000, QStringLiteral("localhost")));
    EXPECT_EQ(socket.LocalAddress(), QStringLiteral("127.0.0.1"));
}

TEST(SocketControl, PortArgumentOfAddressAndPort)
{
    EXPECT_EQ(PortArgumentFor(QHostAddress(QStringLiteral("192.168.1.20")), 1030), QStringLiteral("192,168,1,20,4,6"));
    EXPECT_EQ(PortArgumentFor(QHostAddress(QStringLiteral("10.0.0.255")), 65535), QStringLiteral("10,0,0,255,255,255"));
    EXPECT_EQ(PortArgumentFor(QHostAddress(QStringLiteral("::ffff:127.0.0.1")), 21), QStringLiteral("127,0,0,1,0,21"));
    EXPECT_EQ(PortArgumentFor(QHostAddress(QStringLiteral("::1")), 21), QString());
}

TEST(SocketControl, ListenerOnPort1030AnnouncesItsHighAndLowByte)
{
    SocketControl socket;
    ConfigureData(socket, QStringLiteral("127.0.0.1"));
    socket.SetLocalPort(1030);
    if (socket.Listen() != kSocketOk)
        GTEST_SKIP() << "port 1030 is in use here";
    EXPECT_TRUE(socket.Active());
    EXPECT_EQ(socket.PortArgument(), QStringLiteral("127,0,0,1,4,6"));
    socket.Disconnect();
    EXPECT_FALSE(socket.Active());
    EXPECT_EQ(socket.PortArgument(), QString());
}

TEST(SocketControl, ListenBindsAFreshPortAndAnnouncesTheReportedAddress)
{
    SocketControl socket;
    ConfigureData(socket, QStringLiteral("127.0.0.1"));
    ASSERT_EQ(socket.Listen(), kSocketOk);
    const quint16 port = socket.ListeningPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(socket.PortArgument(), PortArgumentFor(QHostAddress(QStringLiteral("127.0.0.1")), port));
}

// A client bound to 127.0.0.2, a loopback address other than the control connection's peer.
bool ConnectFromOtherAddress(QTcpSocket& client, quint16 port)
{
    if (!client.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0))
        return false;
    client.connectToHost(QHostAddress::LocalHost, port);
    return true;
}

TEST(SocketControl, AcceptsTheDataConnectionOnlyFromTheControlPeer)
{
    FtpScriptedPeer controlPeer;
    ASSERT_TRUE(controlPeer.Listen());
    TestSession session;
    SocketControl& control = session.client.Control();
    ASSERT_TRUE(ConnectControl(control, controlPeer.PortText(), 5000));

    SocketControl& data = session.client.Data();
    ConfigureData(data, control.LocalAddress());
    ASSERT_EQ(data.Listen(), kSocketOk);
    const quint16 port = data.ListeningPort();

    QTcpSocket stranger;
    if (!ConnectFromOtherAddress(stranger, port))
        GTEST_SKIP() << "cannot bind to 127.0.0.2 here";
    QTcpSocket server;
    bool strangerDropped = false;
    // The server's own connection comes only once the stranger has been turned away.
    QObject::connect(&stranger, &QTcpSocket::disconnected, [&] {
        strangerDropped = true;
        server.connectToHost(QHostAddress::LocalHost, port);
    });
    data.SetAction(SocketAction::AcceptDataConnection);
    EXPECT_TRUE(strangerDropped);
    ASSERT_TRUE(data.Active());
    EXPECT_EQ(data.ListeningPort(), 0);

    qint64 length = 5;
    EXPECT_EQ(data.Send("bytes", length), 5);
    data.Disconnect();
    ASSERT_TRUE(server.waitForReadyRead(5000));
    EXPECT_EQ(server.readAll(), QByteArray("bytes"));
}

TEST(SocketControl, AcceptWithADeadlineGivesUpWhenOnlyAStrangerComes)
{
    SocketControl data;
    ConfigureData(data, QStringLiteral("127.0.0.1"));
    data.SetExpectedPeer(QHostAddress::LocalHost);
    data.SetTimeout(300);
    ASSERT_EQ(data.Listen(), kSocketOk);
    QTcpSocket stranger;
    if (!ConnectFromOtherAddress(stranger, data.ListeningPort()))
        GTEST_SKIP() << "cannot bind to 127.0.0.2 here";
    data.SetAction(SocketAction::AcceptDataConnection);
    EXPECT_FALSE(data.Active());
    EXPECT_TRUE(data.LastError().contains(QStringLiteral("127.0.0.2"))) << data.LastError().toStdString();
}

TEST(SocketControl, WithoutAKnownPeerNoDataConnectionIsTaken)
{
    SocketControl data;
    ConfigureData(data, QStringLiteral("127.0.0.1"));
    data.SetTimeout(300);
    ASSERT_EQ(data.Listen(), kSocketOk);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, data.ListeningPort());
    data.SetAction(SocketAction::AcceptDataConnection);
    EXPECT_FALSE(data.Active());
}

TEST(SocketControl, TheAbortSequenceEndsAnAcceptWithoutDeadline)
{
    SocketControl data;
    ConfigureData(data, QStringLiteral("127.0.0.1"));
    data.SetExpectedPeer(QHostAddress::LocalHost);
    ASSERT_EQ(data.Listen(), kSocketOk);
    bool busyWhenAborted = false;
    QTimer::singleShot(20, &data, [&] {
        busyWhenAborted = data.Busy();
        data.WriteAbortSequence();
    });
    data.SetAction(SocketAction::AcceptDataConnection);
    EXPECT_TRUE(busyWhenAborted);
    EXPECT_FALSE(data.Active());
    EXPECT_FALSE(data.Busy());
}

TEST_F(SocketControlTest, ReadableSeesDataInTheSystemAndInTheReader)
{
    ASSERT_TRUE(ConnectToPeer(5000));
    EXPECT_FALSE(socket.Readable());

    socket.Replies().Feed("220 Still held.\r\n");
    EXPECT_TRUE(socket.Readable());
    socket.Replies().Clear();
    EXPECT_FALSE(socket.Readable());

    while (!peer.HasClient())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Bytes that reached the system count before any event has been processed for them.
    peer.Send("230 In.\r\n");
    for (int tries = 0; !socket.Readable() && tries < 200; ++tries)
        QThread::msleep(10);
    EXPECT_TRUE(socket.Readable());
    EXPECT_EQ(socket.ReadSome(1), QByteArray("2"));
    EXPECT_TRUE(socket.Readable());
    socket.Disconnect();
    EXPECT_FALSE(socket.Readable());
}

} // namespace
