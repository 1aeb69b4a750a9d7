#include "control_socket_setup.h"
#include "ftp/control_channel.h"
#include "support/ftp_scripted_peer.h"
#include "test_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A client's control connection to a scripted peer, as the connect step leaves it.
class ControlChannelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(peer.Listen()); }

    void ConnectToPeer(int timeoutMs = 5000)
    {
        ASSERT_TRUE(ConnectControl(client.Control(), peer.PortText(), timeoutMs));
    }

    FtpScriptedPeer peer;
    TestSession session;
    SessionRecord& record = session.record;
    FtpClient& client = session.client;
};

struct ExpectedReply
{
    int code;
    QString text;
};

// One script: the peer sends bytes on connecting, ReadReply() is called once for each entry of
// replies, and log is the whole session log after the last call.
struct ReplyCase
{
    const char* name;
    QByteArray bytes;
    bool logDialogue;
    QList<ExpectedReply> replies;
    QString log;
};

QList<ReplyCase> ReplyCases()
{
    const QByteArray longLine = "200 " + QByteArray(64 * 1024 - 6, 'x') + "\r\n";
    const QString longText = QString(64 * 1024 - 6, QLatin1Char('x'));
    const QByteArray wideLine = "200 " + QByteArray(296, 'w') + "\r\n";
    return {
        {"one-line CWD reply",
         "250 CWD command successful.\r\n",
         true,
         {{250, "CWD command successful.\r\n"}},
         "\r\n250 CWD command successful."},
        {"quotes are kept in the text, not in the log",
         "257 \"/pub/new\" created.\r\n",
         true,
         {{257, "\"/pub/new\" created.\r\n"}},
         "\r\n257 /pub/new created."},
        {"multi-line with blank-led inner lines",
         "220-Welcome\r\n to the server\r\n220 Ready.\r\n",
         true,
         {{220, "Ready.\r\n"}},
         "\r\n220-Welcome\r\n to the server"},
        {"multi-line with code-led inner lines is read to its closing line",
         "230-Hello\r\n230-More text\r\n230 Done.\r\n",
         true,
         {{230, "Done.\r\n"}},
         "\r\n230-Hello\r\n230-More text"},
        {"letters outside ASCII",
         "250 Verzeichnis ge\xc3\xa4ndert \xe2\x9c\x93\r\n",
         true,
         {{250, QString::fromUtf8("Verzeichnis ge\xc3\xa4ndert \xe2\x9c\x93\r\n")}},
         "\r\n250 Verzeichnis gendert "},
        {"logging off",
         "220-Welcome\r\n more\r\n220 Ready.\r\n331 Password required.\r\n",
         false,
         {{220, "Ready.\r\n"}, {331, "Password required.\r\n"}},
         ""},
        {"a line that starts with blanks is logged whole",
         "  250 x y\r\n",
         true,
         {{2, " 250 x y\r\n"}},
         "\r\n  250 x y"},
        {"trailing blanks before the line end stay", "200 ok  \r\n", true, {{200, "ok  \r\n"}}, "\r\n200 ok  "},
        {"an empty line gives an empty entry", "\r\n250 x\r\n", true, {{0, "\r\n"}, {250, "x\r\n"}}, "\r\n\r\n250 x"},
        {"bare line feed", "200 Type set\n", true, {{200, "Type set\r\n"}}, "\r\n200 Type set"},
        {"a line over 255 characters is read whole",
         wideLine,
         true,
         {{200, QString(296, QLatin1Char('w')) + "\r\n"}},
         "\r\n200 " + QString(296, QLatin1Char('w'))},
        {"a line of 64 KiB is read whole",
         longLine + "250 Next.\r\n",
         true,
         {{200, longText + "\r\n"}, {250, "Next.\r\n"}},
         "\r\n200 " + longText + "\r\n250 Next."},
    };
}

TEST_F(ControlChannelTest, RepliesGiveCodeTextAndLog)
{
    for (const ReplyCase& c : ReplyCases()) {
        SCOPED_TRACE(c.name);
        FtpScriptedPeer casePeer;
        ASSERT_TRUE(casePeer.Listen());
        casePeer.SendOnConnect(c.bytes);
        SocketControl& socket = client.Control();
        socket.SetRemotePort(casePeer.PortText());
        socket.SetRemoteHost(QStringLiteral("127.0.0.1"));
        socket.SetTimeout(5000);
        ASSERT_EQ(socket.Connect(), kSocketOk);
        record.SessionLog.clear();
        record.LogDialogue = c.logDialogue;

        for (const ExpectedReply& expected : c.replies) {
            QString text;
            EXPECT_EQ(ReadReply(client, text), expected.code);
            EXPECT_EQ(text, expected.text);
        }
        EXPECT_FALSE(socket.Readable());
        EXPECT_EQ(record.SessionLog, c.log);
        socket.Disconnect();
    }
}

TEST_F(ControlChannelTest, TwoRepliesInOneReadLeaveTheSecondReadable)
{
    peer.SendOnConnect("220 Ready.\r\n230 Also here.\r\n");
    ConnectToPeer();
    QString text;
    EXPECT_EQ(ReadReply(client, text), 220);
    EXPECT_TRUE(client.Control().Readable());
    EXPECT_EQ(ReadReply(client, text), 230);
    EXPECT_EQ(text, QStringLiteral("Also here.\r\n"));
    EXPECT_FALSE(client.Control().Readable());
}

TEST_F(ControlChannelTest, ARepliesInPiecesIsReadToItsEnd)
{
    ConnectToPeer();
    peer.Send("220-Wel");
    QTimer::singleShot(20, &peer, [this] { peer.Send("come\r\n more\r\n22"); });
    QTimer::singleShot(40, &peer, [this] { peer.Send("0 Ready.\r\n"); });
    QString text;
    EXPECT_EQ(ReadReply(client, text), 220);
    EXPECT_EQ(text, QStringLiteral("Ready.\r\n"));
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\n220-Welcome\r\n more"));
}

TEST_F(ControlChannelTest, AReadThatTimesOutRaisesToTheCaller)
{
    ConnectToPeer(200);
    QString text = QStringLiteral("unchanged");
    EXPECT_THROW(ReadReply(client, text), ControlChannelError);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST_F(ControlChannelTest, AReadOnAClosedConnectionRaises)
{
    peer.SendOnConnect("220-Half a reply\r\n");
    ConnectToPeer();
    QTimer::singleShot(20, &peer, [this] { peer.CloseClient(); });
    QString text;
    EXPECT_THROW(ReadReply(client, text), ControlChannelError);
}

// "221 Goodbye" and the close at once, without the line end: still the reply to QUIT, and logged.
TEST_F(ControlChannelTest, ALastLineWithoutItsLineEndBeforeTheCloseIsStillAReply)
{
    peer.SendOnConnect("220 Ready.\r\n");
    ConnectToPeer();
    QString text;
    ASSERT_EQ(ReadReply(client, text), 220);
    ASSERT_TRUE(SendCommand(client, QStringLiteral("QUIT")));
    QTimer::singleShot(50, &peer, [this] {
        peer.Send("221 Goodbye");
        peer.CloseClient();
    });
    EXPECT_EQ(ReadReply(client, text), 221);
    EXPECT_EQ(text, QStringLiteral("Goodbye\r\n"));
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\n220 Ready.\r\nQUIT\r\n221 Goodbye"));
    // The connection has nothing more: the next read fails as on any closed connection.
    EXPECT_THROW(ReadReply(client, text), ControlChannelError);
}

TEST_F(ControlChannelTest, SendsTheCommandWithCrLfAndLogsIt)
{
    ConnectToPeer();
    peer.AnswerNextCommand("331 Password required.\r\n");
    EXPECT_TRUE(SendCommand(client, QStringLiteral("USER tester")));
    QString text;
    EXPECT_EQ(ReadReply(client, text), 331);
    EXPECT_EQ(peer.Received(), QByteArray("USER tester\r\n"));
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\nUSER tester\r\n331 Password required."));
}

TEST_F(ControlChannelTest, CommandsGoOutAsUtf8)
{
    ConnectToPeer();
    peer.AnswerNextCommand("250 Ok.\r\n");
    EXPECT_TRUE(SendCommand(client,
                            QString::fromUtf8("CWD /b\xc3\xbc"
                                              "cher")));
    QString text;
    ReadReply(client, text);
    EXPECT_EQ(peer.Received(),
              QByteArray("CWD /b\xc3\xbc"
                         "cher\r\n"));
}

TEST_F(ControlChannelTest, WithLoggingOffTheCommandIsSentButNotLogged)
{
    ConnectToPeer();
    peer.AnswerNextCommand("250 Ok.\r\n");
    record.LogDialogue = false;
    EXPECT_TRUE(SendCommand(client, QStringLiteral("CWD /probe")));
    QString text;
    EXPECT_EQ(ReadReply(client, text), 250);
    EXPECT_EQ(peer.Received(), QByteArray("CWD /probe\r\n"));
    EXPECT_EQ(record.SessionLog, QString());
}

TEST_F(ControlChannelTest, ThePasswordIsSentButNeverLogged)
{
    ConnectToPeer();
    for (const QString& command : {QStringLiteral("PASS hunter2"), QStringLiteral("pass hunter2")}) {
        SCOPED_TRACE(command.toStdString());
        peer.AnswerNextCommand("230 Logged in.\r\n");
        record.SessionLog.clear();
        EXPECT_TRUE(SendCommand(client, command));
        QString text;
        EXPECT_EQ(ReadReply(client, text), 230);
        EXPECT_EQ(record.SessionLog, QStringLiteral("\r\nPASS ********\r\n230 Logged in."));
    }
    EXPECT_EQ(peer.Received(), QByteArray("PASS hunter2\r\npass hunter2\r\n"));
}

TEST_F(ControlChannelTest, ACommandHoldingALineBreakOrNulIsNotSent)
{
    ConnectToPeer();
    const struct
    {
        const char* name;
        QString command;
    } cases[] = {
        {"CR LF", QStringLiteral("CWD a\r\nDELE b")},
        {"LF", QStringLiteral("MKD a\nDELE b")},
        {"CR", QStringLiteral("STOR a\rb")},
        {"NUL", QStringLiteral("STOR a") + QChar(u'\0') + QStringLiteral("b")},
        {"a password", QStringLiteral("PASS sec\r\nret")},
        {"line end alone", QStringLiteral("\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record.SessionLog.clear();
        EXPECT_FALSE(SendCommand(client, c.command));
        EXPECT_EQ(record.SessionLog, QStringLiteral("\r\nCommand not sent: it holds a line break or a NUL character"));
    }
    // Nothing of them reached the server: the next command arrives alone.
    peer.AnswerNextCommand("221 Bye.\r\n");
    EXPECT_TRUE(SendCommand(client, QStringLiteral("QUIT")));
    QString text;
    EXPECT_EQ(ReadReply(client, text), 221);
    EXPECT_EQ(peer.Received(), QByteArray("QUIT\r\n"));
}

TEST_F(ControlChannelTest, SendingWithoutAConnectionFailsAfterLogging)
{
    EXPECT_FALSE(SendCommand(client, QStringLiteral("QUIT")));
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\nQUIT"));
}

// Whether the close has been seen before the next command goes out is a matter of timing; either way
// the session must hear the same: the server closed the connection, not a command silently unsent.
TEST_F(ControlChannelTest, ACommandAfterTheServerClosedRaisesAsTheReadWould)
{
    ConnectToPeer();
    peer.AnswerNextCommand("230 Logged in.\r\n");
    ASSERT_TRUE(SendCommand(client, QStringLiteral("USER tester")));
    QString text;
    ASSERT_EQ(ReadReply(client, text), 230);
    peer.CloseClient();
    QElapsedTimer clock;
    clock.start();
    while (!client.Control().ClosedByPeer() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(client.Control().ClosedByPeer());
    try {
        SendCommand(client, QStringLiteral("CWD /"));
        ADD_FAILURE() << "the command was taken as merely not sent";
    } catch (const ControlChannelError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("The server closed the connection."));
    }
}

TEST(ReplyLineLogEntry, KeepsTheLineWithoutItsLineEnd)
{
    EXPECT_EQ(ReplyLineLogEntry(QStringLiteral("250 Ok.\r\n")), QStringLiteral("250 Ok."));
    EXPECT_EQ(ReplyLineLogEntry(QStringLiteral(" 250 Ok.\r\n")), QStringLiteral(" 250 Ok."));
    EXPECT_EQ(ReplyLineLogEntry(QStringLiteral("   EPRT\r\n")), QStringLiteral("   EPRT"));
    EXPECT_EQ(ReplyLineLogEntry(QStringLiteral("\r\n")), QString());
    EXPECT_EQ(ReplyLineLogEntry(QStringLiteral("x")), QString());
    EXPECT_EQ(ReplyLineLogEntry(QStringLiteral("   ")), QString());
    EXPECT_EQ(ReplyLineLogEntry(QStringLiteral("200\tok\r\n")), QStringLiteral("200ok"));
}

} // namespace
