#include "control_socket_setup.h"
#include "ftp/control_channel.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "test_session.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Starts the server and connects the client's control connection to it; the greeting is left unread.
::testing::AssertionResult StartAndConnect(FtpClient& client, FtpServerFixture& server)
{
    if (!server.Start())
        return ::testing::AssertionFailure() << "server did not start: " << server.ErrorText().toStdString();
    return ConnectControl(client.Control(), server.PortText(), 10000, server.Host());
}

int Exchange(FtpClient& client, const QString& command, QString* text = nullptr)
{
    if (!SendCommand(client, command))
        return -1;
    QString reply;
    const int code = ReadReply(client, reply);
    if (text)
        *text = reply;
    return code;
}

void LogIn(FtpClient& client, const FtpServerFixture& server)
{
    QString text;
    ASSERT_EQ(ReadReply(client, text), 220);
    ASSERT_EQ(Exchange(client, "USER " + server.User()), 331);
    ASSERT_EQ(Exchange(client, "PASS " + server.Password()), 230);
}

bool OpenDataListener(FtpClient& client)
{
    ConfigureData(client.Data(), client.Control().LocalAddress());
    return client.Data().Listen() == kSocketOk;
}

class FtpServerSession : public ::testing::Test
{
protected:
    TestSession session;
    SessionRecord& record = session.record;
    FtpClient& client = session.client;
};

TEST_F(FtpServerSession, LogsInAndTheServerRecordsTheDialogue)
{
    FtpServerFixture server;
    ASSERT_TRUE(StartAndConnect(client, server));
    LogIn(client, server);
    EXPECT_EQ(Exchange(client, QStringLiteral("QUIT")), 221);
    EXPECT_EQ(server.Commands(), QStringList({"USER tester", "PASS secret", "QUIT"}));
    EXPECT_FALSE(record.SessionLog.contains(server.Password()));
}

TEST_F(FtpServerSession, StoresAFileOverAnAcceptedDataConnection)
{
    FtpServerFixture server;
    ASSERT_TRUE(StartAndConnect(client, server));
    LogIn(client, server);
    ASSERT_EQ(Exchange(client, QStringLiteral("TYPE I")), 200);
    ASSERT_TRUE(OpenDataListener(client));
    const QString portArgument = client.Data().PortArgument();
    ASSERT_EQ(Exchange(client, "PORT " + portArgument), 200);
    ASSERT_EQ(Exchange(client, QStringLiteral("STOR sample.bin")), 150);
    client.Data().SetAction(SocketAction::AcceptDataConnection);
    ASSERT_TRUE(client.Data().Active()) << client.Data().LastError().toStdString();

    const QByteArray bytes = PatternBytes(10000);
    for (qint64 sent = 0; sent < bytes.size();) {
        qint64 length = std::min<qint64>(4096, bytes.size() - sent);
        ASSERT_NE(client.Data().Send(bytes.mid(sent), length), -1);
        sent += length;
    }
    client.Data().Finish();
    QString text;
    EXPECT_EQ(ReadReply(client, text), 226);

    QFile stored(server.Root() + "/sample.bin");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), bytes);
    EXPECT_EQ(server.Commands(),
              QStringList({"USER tester", "PASS secret", "TYPE I", "PORT " + portArgument, "STOR sample.bin"}));
}

TEST_F(FtpServerSession, FaultRepliesComeAsConfigured)
{
    FtpServerFixture server(FtpServerOptions().RefusePort().DenyStore().Reply(
        QStringLiteral("GREETING"), QStringLiteral("220-Welcome\n to the test server\n220 Ready.")));
    ASSERT_TRUE(StartAndConnect(client, server));
    record.SessionLog.clear();
    QString text;
    EXPECT_EQ(ReadReply(client, text), 220);
    EXPECT_EQ(text, QStringLiteral("Ready.\r\n"));
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\n220-Welcome\r\n to the test server"));
    ASSERT_EQ(Exchange(client, "USER " + server.User()), 331);
    ASSERT_EQ(Exchange(client, "PASS " + server.Password()), 230);
    EXPECT_EQ(Exchange(client, QStringLiteral("PORT 127,0,0,1,4,6")), 500);
    EXPECT_EQ(Exchange(client, QStringLiteral("STOR x"), &text), 553);
    EXPECT_EQ(text, QStringLiteral("Permission denied.\r\n"));
}

TEST_F(FtpServerSession, AGreetingOf120IsReadAsSuch)
{
    FtpServerFixture server(FtpServerOptions().GreetWith120());
    ASSERT_TRUE(StartAndConnect(client, server));
    QString text;
    EXPECT_EQ(ReadReply(client, text), 120);
}

TEST_F(FtpServerSession, ADroppedConnectionFailsTheRead)
{
    FtpServerFixture server(FtpServerOptions().DropOn(QStringLiteral("USER")));
    ASSERT_TRUE(StartAndConnect(client, server));
    QString text;
    ASSERT_EQ(ReadReply(client, text), 220);
    SendCommand(client, "USER " + server.User());
    EXPECT_THROW(ReadReply(client, text), ControlChannelError);
    EXPECT_EQ(server.Commands(), QStringList({"USER tester"}));
}

TEST_F(FtpServerSession, TheAbortSequenceEndsTheWaitForADataConnectionThatNeverComes)
{
    FtpServerFixture server(FtpServerOptions().NoDataConnection());
    ASSERT_TRUE(StartAndConnect(client, server));
    LogIn(client, server);
    ASSERT_TRUE(OpenDataListener(client));
    ASSERT_EQ(Exchange(client, "PORT " + client.Data().PortArgument()), 200);
    ASSERT_EQ(Exchange(client, QStringLiteral("STOR never.bin")), 150);
    bool busyWhenAborted = false;
    QTimer::singleShot(100, [&] {
        busyWhenAborted = client.Data().Busy();
        for (SocketControl* socket : {&client.Control(), &client.Data()}) {
            socket->WriteAbortSequence();
        }
    });
    client.Data().SetAction(SocketAction::AcceptDataConnection);
    EXPECT_TRUE(busyWhenAborted);
    EXPECT_FALSE(client.Data().Active());
    EXPECT_FALSE(client.Control().Active());
}

} // namespace
