#include "control_socket_setup.h"
#include "ftp/control_channel.h"
#include "ftp/ftp_sockets.h"
#include "ftp/session_state.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Starts the server and connects Socket1 to it; the greeting is left unread.
::testing::AssertionResult StartAndConnect(FtpServerFixture& server)
{
    if (!server.Start())
        return ::testing::AssertionFailure() << "server did not start: " << server.ErrorText().toStdString();
    return ConnectControl(Socket1(), server.PortText(), 10000, server.Host());
}

int Exchange(const QString& command, QString* text = nullptr)
{
    if (!SendCommand(command))
        return -1;
    QString reply;
    const int code = ReadReply(reply);
    if (text)
        *text = reply;
    return code;
}

void LogIn(const FtpServerFixture& server)
{
    QString text;
    ASSERT_EQ(ReadReply(text), 220);
    ASSERT_EQ(Exchange("USER " + server.User()), 331);
    ASSERT_EQ(Exchange("PASS " + server.Password()), 230);
}

bool OpenDataListener()
{
    ConfigureData(Socket2(), Socket1().LocalAddress());
    return Socket2().Listen() == kSocketOk;
}

TEST(FtpServerSession, LogsInAndTheServerRecordsTheDialogue)
{
    FtpServerFixture server;
    ASSERT_TRUE(StartAndConnect(server));
    LogIn(server);
    EXPECT_EQ(Exchange(QStringLiteral("QUIT")), 221);
    EXPECT_EQ(server.Commands(), QStringList({"USER tester", "PASS secret", "QUIT"}));
    EXPECT_FALSE(SessionState.SessionLog.contains(server.Password()));
}

TEST(FtpServerSession, StoresAFileOverAnAcceptedDataConnection)
{
    FtpServerFixture server;
    ASSERT_TRUE(StartAndConnect(server));
    LogIn(server);
    ASSERT_EQ(Exchange(QStringLiteral("TYPE I")), 200);
    ASSERT_TRUE(OpenDataListener());
    const QString portArgument = Socket2().PortArgument();
    ASSERT_EQ(Exchange("PORT " + portArgument), 200);
    ASSERT_EQ(Exchange(QStringLiteral("STOR sample.bin")), 150);
    Socket2().SetAction(SocketAction::AcceptDataConnection);
    ASSERT_TRUE(Socket2().Active()) << Socket2().LastError().toStdString();

    const QByteArray bytes = PatternBytes(10000);
    for (qint64 sent = 0; sent < bytes.size();) {
        qint64 length = std::min<qint64>(4096, bytes.size() - sent);
        ASSERT_NE(Socket2().Send(bytes.mid(sent), length), -1);
        sent += length;
    }
    Socket2().Finish();
    QString text;
    EXPECT_EQ(ReadReply(text), 226);

    QFile stored(server.Root() + "/sample.bin");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), bytes);
    EXPECT_EQ(server.Commands(),
              QStringList({"USER tester", "PASS secret", "TYPE I", "PORT " + portArgument, "STOR sample.bin"}));
}

TEST(FtpServerSession, FaultRepliesComeAsConfigured)
{
    FtpServerFixture server(FtpServerOptions().RefusePort().DenyStore().Reply(
        QStringLiteral("GREETING"), QStringLiteral("220-Welcome\n to the test server\n220 Ready.")));
    ASSERT_TRUE(StartAndConnect(server));
    SessionState.SessionLog.clear();
    QString text;
    EXPECT_EQ(ReadReply(text), 220);
    EXPECT_EQ(text, QStringLiteral("Ready.\r\n"));
    EXPECT_EQ(SessionState.SessionLog, QStringLiteral("\r\n220-Welcome\r\n to the test serve"));
    ASSERT_EQ(Exchange("USER " + server.User()), 331);
    ASSERT_EQ(Exchange("PASS " + server.Password()), 230);
    EXPECT_EQ(Exchange(QStringLiteral("PORT 127,0,0,1,4,6")), 500);
    EXPECT_EQ(Exchange(QStringLiteral("STOR x"), &text), 553);
    EXPECT_EQ(text, QStringLiteral("Permission denied.\r\n"));
}

TEST(FtpServerSession, AGreetingOf120IsReadAsSuch)
{
    FtpServerFixture server(FtpServerOptions().GreetWith120());
    ASSERT_TRUE(StartAndConnect(server));
    QString text;
    EXPECT_EQ(ReadReply(text), 120);
}

TEST(FtpServerSession, ADroppedConnectionFailsTheRead)
{
    FtpServerFixture server(FtpServerOptions().DropOn(QStringLiteral("USER")));
    ASSERT_TRUE(StartAndConnect(server));
    QString text;
    ASSERT_EQ(ReadReply(text), 220);
    SendCommand("USER " + server.User());
    EXPECT_THROW(ReadReply(text), ControlChannelError);
    EXPECT_EQ(server.Commands(), QStringList({"USER tester"}));
}

TEST(FtpServerSession, TheAbortSequenceEndsTheWaitForADataConnectionThatNeverComes)
{
    FtpServerFixture server(FtpServerOptions().NoDataConnection());
    ASSERT_TRUE(StartAndConnect(server));
    LogIn(server);
    ASSERT_TRUE(OpenDataListener());
    ASSERT_EQ(Exchange("PORT " + Socket2().PortArgument()), 200);
    ASSERT_EQ(Exchange(QStringLiteral("STOR never.bin")), 150);
    bool busyWhenAborted = false;
    QTimer::singleShot(100, [&] {
        busyWhenAborted = Socket2().Busy();
        for (SocketControl* socket : {&Socket1(), &Socket2()}) {
            socket->WriteAbortSequence();
        }
    });
    Socket2().SetAction(SocketAction::AcceptDataConnection);
    EXPECT_TRUE(busyWhenAborted);
    EXPECT_FALSE(Socket2().Active());
    EXPECT_FALSE(Socket1().Active());
}

} // namespace
