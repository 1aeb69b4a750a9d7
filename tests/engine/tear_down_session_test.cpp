#include "engine/session.h"
#include "ftp/tear_down_session.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "widget_session_windows.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

TEST(TearDownSession, LogsTwoLinesAndUnwinds)
{
    WidgetSessionWindows windows;
    Session session(windows, windows, windows);
    FtpClient& client = session.Client();
    SessionRecord& record = session.Record();
    record.AppendLogLine(QStringLiteral("220 ready"));
    EXPECT_THROW(TearDownSession(client, QStringLiteral("Something failed")), SessionUnwind);
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\n220 ready\r\nTransfer aborted\r\nConnection terminated"));
    EXPECT_EQ(windows.log.SessionLog, QStringLiteral("\r\nTransfer aborted\r\nConnection terminated"));
}

TEST(TearDownSession, RestoresTheMainWindowAndShowsTheErrorWindowWithTheMessage)
{
    WidgetSessionWindows windows;
    Session session(windows, windows, windows);
    FtpClient& client = session.Client();
    windows.HandOverSession(&session);
    windows.mainWindow.showMinimized();
    const QString message = QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and "
                                           "make sure you have a good network connection!");
    EXPECT_THROW(TearDownSession(client, message), SessionUnwind);
    EXPECT_EQ(windows.Steps, QStringList{QStringLiteral("SessionTornDown")});
    EXPECT_EQ(windows.LogAtMessage, QStringList{QStringLiteral("\r\nTransfer aborted\r\nConnection terminated")});
    EXPECT_EQ(windows.errorLabel->text(), message);
    EXPECT_TRUE(windows.errorWindow.isVisible());
    EXPECT_FALSE(windows.mainWindow.isMinimized());
    EXPECT_EQ(windows.endNotices, QStringList{message});
}

// A teardown the server caused: the message as ever, then the server of the session's profile and the
// server's reply line; the log says it in one line before its closing lines, the desktop with the profile.
TEST(TearDownSession, WithACauseNamesTheServerAndWhyInTheWindowTheLogAndTheNotice)
{
    WidgetSessionWindows windows;
    Session session(windows, windows, windows);
    SessionConfig config;
    config.description = QStringLiteral("Home");
    config.host = QStringLiteral(" ftp.example.org ");
    config.portText = QStringLiteral("21");
    session.TakeConfig(config);
    windows.HandOverSession(&session);
    EXPECT_THROW(TearDownSessionBecause(session.Client(), QStringLiteral("Invalid Username or Password!"),
                                        QStringLiteral("530 Login incorrect.")),
                 SessionUnwind);
    EXPECT_EQ(windows.errorLabel->text(),
              QStringLiteral("Invalid Username or Password!\r\n\r\nServer: "
                             "ftp.example.org, port 21\r\n530 Login incorrect."));
    EXPECT_EQ(session.Record().SessionLog,
              QStringLiteral("\r\nServer ftp.example.org, port 21: 530 Login incorrect."
                             "\r\nTransfer aborted\r\nConnection terminated"));
    EXPECT_EQ(windows.endNotices,
              QStringList{QStringLiteral("Invalid Username or Password!\r\nHome - "
                                         "ftp.example.org, port 21: 530 Login incorrect.")});
}

// No host, nothing to name: the message alone.
TEST(TearDownSession, WithACauseButNoHostTheMessageStandsAlone)
{
    WidgetSessionWindows windows;
    Session session(windows, windows, windows);
    EXPECT_THROW(TearDownSessionBecause(session.Client(), QStringLiteral("Something failed"), QStringLiteral("why")),
                 SessionUnwind);
    EXPECT_EQ(windows.errorLabel->text(), QStringLiteral("Something failed"));
    EXPECT_EQ(session.Record().SessionLog, QStringLiteral("\r\nTransfer aborted\r\nConnection terminated"));
}

// An end the user has just brought about there and then is not told to the desktop.
TEST(TearDownSession, WithoutANoticeTheDesktopIsNotTold)
{
    WidgetSessionWindows windows;
    Session session(windows, windows, windows);
    FtpClient& client = session.Client();
    windows.HandOverSession(&session);
    EXPECT_THROW(TearDownSession(client, QStringLiteral("You chose not to transfer any files."), EndNotice::None),
                 SessionUnwind);
    EXPECT_TRUE(windows.endNotices.isEmpty());
    EXPECT_EQ(windows.errorLabel->text(), QStringLiteral("You chose not to transfer any files."));
}

TEST(TearDownSession, DisconnectsBothSockets)
{
    WidgetSessionWindows windows;
    Session session(windows, windows, windows);
    FtpClient& client = session.Client();
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    client.Control().SetRemoteHost(QStringLiteral("127.0.0.1"));
    client.Control().SetRemotePort(QString::number(peer.serverPort()));
    client.Control().SetTimeout(10000);
    ASSERT_EQ(client.Control().Connect(), kSocketOk) << client.Control().LastError().toStdString();
    client.Data().SetBindAddress(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(client.Data().Listen(), kSocketOk) << client.Data().LastError().toStdString();
    ASSERT_EQ(WaitUntil([&] { return peer.hasPendingConnections(); }, 10000), WaitOutcome::Done);
    QTcpSocket* serverSide = peer.nextPendingConnection();
    QObject::connect(serverSide, &QTcpSocket::disconnected, [serverSide] { WakeWaits(serverSide); });

    EXPECT_THROW(TearDownSession(client, QStringLiteral("No files were transferred!")), SessionUnwind);
    EXPECT_FALSE(client.Control().Active());
    EXPECT_FALSE(client.Data().Active());
    EXPECT_EQ(WaitUntil([&] { return serverSide->state() == QAbstractSocket::UnconnectedState; }, 10000),
              WaitOutcome::Done);
}

// Called by mistake from inside an event handler, a teardown must not throw across Qt's event dispatch:
// it does its steps, marks the session abandoned and returns, and the wait that ran the handler unwinds
// the session once it is back in the session's own flow. (Debug builds stop at an assertion instead.)
#ifdef QT_NO_DEBUG
TEST(TearDownSession, InsideAnEventHandlerItMarksTheSessionAbandonedAndReturns)
{
    WidgetSessionWindows windows;
    Session session(windows, windows, windows);
    FtpClient& client = session.Client();
    SessionRecord& record = session.Record();
    windows.HandOverSession(&session);
    bool returned = false;
    QTimer::singleShot(0, [&] {
        TearDownSession(client, QStringLiteral("Something failed"));
        returned = true;
    });
    EXPECT_THROW(WaitUntil([] { return false; }, 10000), SessionUnwind);
    EXPECT_TRUE(returned);
    EXPECT_EQ(windows.errorLabel->text(), QStringLiteral("Something failed"));
    EXPECT_EQ(record.SessionLog, QStringLiteral("\r\nTransfer aborted\r\nConnection terminated"));
    EXPECT_EQ(PendingUnwind(), UnwindRequest::AbandonSession);
}
#endif
