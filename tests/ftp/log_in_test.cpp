#include "ftp/control_channel.h"
#include "ftp/log_in.h"
#include "ftp/socket_error.h"
#include "ftp_client_fixture.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using LogInTest = FtpClientTest;

// Log lines carry their line break in front and not at the end, so expected texts can be joined by
// plain addition.
const QString kGreeting = QStringLiteral("\r\n220 Dropvane test server ready.");

::testing::AssertionResult StartServer(FtpServerFixture& server)
{
    if (server.Start())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << server.ErrorText().toStdString();
}

// The exchange after the login is in step: the next command gets its own reply.
void ExpectInStep(FtpClient& client)
{
    ASSERT_FALSE(client.Control().Readable());
    ASSERT_TRUE(SendCommand(client, QStringLiteral("NOOP")));
    QString text;
    EXPECT_EQ(ReadReply(client, text), 200);
}

TEST_F(LogInTest, TheLogHoldsUserAndBothRepliesButNeverThePassLine)
{
    FtpServerFixture server;
    ASSERT_TRUE(StartServer(server));
    ASSERT_TRUE(Connect(server.PortText()));
    EXPECT_TRUE(LogIn(client, server.User(), server.Password()));

    EXPECT_EQ(record.SessionLog,
              kGreeting
                  + QStringLiteral("\r\nUSER tester\r\n331 Username ok, send password."
                                   "\r\n230 Login successful."));
    EXPECT_FALSE(record.SessionLog.contains(QStringLiteral("PASS")));
    EXPECT_FALSE(record.SessionLog.contains(server.Password()));
    EXPECT_TRUE(record.LogDialogue);
    EXPECT_EQ(server.Commands(), QStringList({"USER tester", "PASS secret"}));
    EXPECT_EQ(events.statuses.last(), QStringLiteral("Logging In To Server"));
    ExpectInStep(client);
}

TEST_F(LogInTest, AServerThatAnswersUserWith230GetsNoPass)
{
    FtpServerFixture server(FtpServerOptions().LogInOnUser());
    ASSERT_TRUE(StartServer(server));
    ASSERT_TRUE(Connect(server.PortText()));
    EXPECT_TRUE(LogIn(client, server.User(), server.Password()));
    EXPECT_EQ(server.Commands(), QStringList{"USER tester"});
    EXPECT_EQ(record.SessionLog, kGreeting + QStringLiteral("\r\nUSER tester\r\n230 Login successful."));
    ExpectInStep(client);
}

// The lines arrive in one piece and make one reply, read to its closing line: its first and inner
// lines are logged, the closing line is not.
TEST_F(LogInTest, AMultiLine230WelcomeAlreadyWaitingIsReadToItsEnd)
{
    FtpServerFixture server(
        FtpServerOptions().Welcome({"Welcome to the test server.", "Uploads go below /pub.", "Be nice.", "Enjoy."}));
    ASSERT_TRUE(StartServer(server));
    ASSERT_TRUE(Connect(server.PortText()));
    EXPECT_TRUE(LogIn(client, server.User(), server.Password()));
    EXPECT_EQ(record.SessionLog,
              kGreeting
                  + QStringLiteral("\r\nUSER tester\r\n331 Username ok, send password."
                                   "\r\n230-Welcome to the test server.\r\n230-Uploads go below /pub."
                                   "\r\n230-Be nice."));
    ExpectInStep(client);
}

TEST_F(LogInTest, ExtraGreetingLinesAlreadyWaitingAreReadBeforeUser)
{
    FtpServerFixture server(FtpServerOptions().GreetWithExtraLines());
    ASSERT_TRUE(StartServer(server));
    ASSERT_TRUE(Connect(server.PortText()));
    EXPECT_TRUE(LogIn(client, server.User(), server.Password()));
    EXPECT_EQ(server.Commands(), QStringList({"USER tester", "PASS secret"}));
    EXPECT_EQ(record.SessionLog,
              QStringLiteral("\r\n220 Dropvane test server ready.\r\n220 A second greeting line.\r\n220 And a third."
                             "\r\nUSER tester\r\n331 Username ok, send password.\r\n230 Login successful."));
    ExpectInStep(client);
}

TEST_F(LogInTest, AnEmptyUserNameSendsUserWithNothingAfterIt)
{
    FtpServerFixture server;
    ASSERT_TRUE(StartServer(server));
    ASSERT_TRUE(Connect(server.PortText()));
    // pyftpdlib wants a name: its 501 is a refused login.
    EXPECT_THROW(LogIn(client, QString(), server.Password()), SessionUnwind);
    EXPECT_EQ(server.Commands(), QStringList{"USER "});
    EXPECT_EQ(ErrorMessage(), QStringLiteral("Invalid Username or Password!"));
}

TEST_F(LogInTest, ARefusedLoginEndsTheSessionWithItsMessage)
{
    struct Case
    {
        const char* name;
        FtpServerOptions options;
        QString password;
    } cases[] = {
        {"wrong password (530)", FtpServerOptions(), QStringLiteral("wrong")},
        {"an account is asked for (332)",
         FtpServerOptions().Reply(QStringLiteral("PASS"), QStringLiteral("332 Need account for login.")),
         QStringLiteral("secret")},
        {"a reply without a number", FtpServerOptions().Reply(QStringLiteral("USER"), QStringLiteral("Go away")),
         QStringLiteral("secret")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerFixture server(c.options);
        ASSERT_TRUE(StartServer(server));
        ASSERT_TRUE(Connect(server.PortText()));
        events.errorMessage.clear();
        EXPECT_THROW(LogIn(client, server.User(), c.password), SessionUnwind);
        EXPECT_EQ(ErrorMessage(), QStringLiteral("Invalid Username or Password!"));
        EXPECT_TRUE(record.SessionLog.endsWith(QStringLiteral("\r\nTransfer aborted\r\nConnection terminated")));
        EXPECT_FALSE(record.SessionLog.contains(c.password));
        EXPECT_FALSE(client.Control().Active());
    }
}

// A 421 is the server turning the login away and closing: the user is told what it said, not that the
// password is wrong.
TEST_F(LogInTest, A421ToUserOrPassEndsTheSessionWithWhatTheServerSaid)
{
    for (const char* command : {"USER", "PASS"}) {
        SCOPED_TRACE(command);
        FtpServerFixture server(
            FtpServerOptions()
                .Reply(QString::fromLatin1(command), QStringLiteral("421 Too many connections from your address."))
                .CloseAfter(QString::fromLatin1(command)));
        ASSERT_TRUE(StartServer(server));
        ASSERT_TRUE(Connect(server.PortText()));
        events.errorMessage.clear();
        EXPECT_THROW(LogIn(client, server.User(), server.Password()), SessionUnwind);
        EXPECT_EQ(ErrorMessage(),
                  QStringLiteral("The server refused the login and closed the connection:\r\n\r\n"
                                 "Too many connections from your address."));
        EXPECT_TRUE(server.Commands().last().startsWith(QString::fromLatin1(command))) << "nothing after it";
        EXPECT_FALSE(client.Control().Active());
    }
}

TEST_F(LogInTest, WithoutAConnectionUserCannotBeSentAndTheLoginSaysSo)
{
    EXPECT_FALSE(LogIn(client, QStringLiteral("tester"), QStringLiteral("secret")));
    EXPECT_EQ(ErrorMessage(), QString());
}

// The connect time-out bounds the replies of the login too; the failed read goes to the caller (the
// drop loop ends the session with its message).
TEST_F(LogInTest, AServerThatGoesSilentOrDropsTheConnectionFailsTheReadWithinTheTimeout)
{
    struct Case
    {
        const char* name;
        FtpServerOptions options;
        QString message;
    } cases[] = {
        {"silent after the greeting", FtpServerOptions().SilentAfterGreeting(),
         QStringLiteral("The server stopped responding.")},
        {"drops the connection after USER", FtpServerOptions().DropOn(QStringLiteral("USER")),
         QStringLiteral("The server closed the connection.")},
    };
    SetConnectTimeout(QStringLiteral("2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerFixture server(c.options);
        ASSERT_TRUE(StartServer(server));
        ASSERT_TRUE(Connect(server.PortText()));
        QElapsedTimer clock;
        clock.start();
        try {
            LogIn(client, server.User(), server.Password());
            ADD_FAILURE() << "the login came back";
        } catch (const SocketError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        EXPECT_LT(clock.elapsed(), 2000 + 5000);
        EXPECT_EQ(server.Commands(), QStringList{"USER tester"});
    }
}

} // namespace
