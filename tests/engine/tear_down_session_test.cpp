/*
 * Checks how TearDownSession ends a session: it adds two lines to the log, puts the message in the
 * session windows if some are registered, disconnects both sockets and throws SessionUnwind.
 * Inside an event handler it returns instead, and the surrounding WaitUntil throws. The log and
 * the sockets are shared by the whole program, so tests that compare the log clear it first.
 */
#include "ftp/ftp_sockets.h"
#include "ftp/session_state.h"
#include "ftp/tear_down_session.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "widget_session_windows.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

TEST(TearDownSession, LogsTwoLinesAndUnwindsWithoutWindows)
{
    SessionState.SessionLog.clear();
    AppendLogLine(QStringLiteral("220 ready"));
    EXPECT_THROW(TearDownSession(QStringLiteral("Something failed")), SessionUnwind);
    // Each line is preceded by its CR LF, so the log begins with one and ends without. The message
    // itself is not logged.
    EXPECT_EQ(SessionState.SessionLog, QStringLiteral("\r\n220 ready\r\nTransfer aborted\r\nConnection terminated"));
}

TEST(TearDownSession, RestoresTheMainWindowAndShowsTheErrorWindowWithTheMessage)
{
    WidgetSessionWindows windows;
    // Minimised beforehand, or the later check that the window is not minimised would prove
    // nothing.
    windows.mainWindow.showMinimized();
    SessionState.SessionLog.clear();
    const QString message = QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and "
                                           "make sure you have a good network connection!");
    EXPECT_THROW(TearDownSession(message), SessionUnwind);
    EXPECT_EQ(windows.Steps,
              (QStringList{QStringLiteral("UnloadStatusWindow"), QStringLiteral("SetMainWindowNormal"),
                           QStringLiteral("ShowErrorWindow"), QStringLiteral("PlaceErrorWindow"),
                           QStringLiteral("SetErrorMessage")}));
    // The log as it stood when the message was put: both closing lines are already there, and the
    // single item shows that the message was put once.
    EXPECT_EQ(windows.LogAtMessage, QStringList{QStringLiteral("\r\nTransfer aborted\r\nConnection terminated")});
    EXPECT_EQ(windows.errorLabel->text(), message);
    EXPECT_TRUE(windows.errorWindow.isVisible());
    EXPECT_FALSE(windows.mainWindow.isMinimized());
    EXPECT_EQ(windows.endNotices, QStringList{message});
}

// An end the user has just brought about there and then is not told to the desktop.
TEST(TearDownSession, WithoutANoticeTheDesktopIsNotTold)
{
    WidgetSessionWindows windows;
    EXPECT_THROW(TearDownSession(QStringLiteral("You chose not to transfer any files."), EndNotice::None),
                 SessionUnwind);
    // Only the notice is left out; the error window still gets the message.
    EXPECT_TRUE(windows.endNotices.isEmpty());
    EXPECT_EQ(windows.errorLabel->text(), QStringLiteral("You chose not to transfer any files."));
}

TEST(TearDownSession, DisconnectsBothSockets)
{
    QTcpServer peer;
    // No port is given, so the system picks a free one, which is read back for Socket1 below.
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    Socket1().SetRemoteHost(QStringLiteral("127.0.0.1"));
    Socket1().SetRemotePort(QString::number(peer.serverPort()));
    Socket1().SetTimeout(10000);
    ASSERT_EQ(Socket1().Connect(), kSocketOk) << Socket1().LastError().toStdString();
    // Socket2 only listens, so the teardown is tried on a connected socket and on a listening one.
    Socket2().SetBindAddress(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(Socket2().Listen(), kSocketOk) << Socket2().LastError().toStdString();
    // Connect can succeed before the server object has taken in the connection, and
    // nextPendingConnection would then return null.
    ASSERT_EQ(WaitUntil([&] { return peer.hasPendingConnections(); }, 10000), WaitOutcome::Done);
    QTcpSocket* serverSide = peer.nextPendingConnection();
    // Wakes the last wait of this test when the peer notices the close.
    QObject::connect(serverSide, &QTcpSocket::disconnected, [serverSide] { WakeWaits(serverSide); });

    EXPECT_THROW(TearDownSession(QStringLiteral("No files were transferred!")), SessionUnwind);
    EXPECT_FALSE(Socket1().Active());
    EXPECT_FALSE(Socket2().Active());
    // The close must also reach the other end, not just clear the state on this side.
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
    SessionState.SessionLog.clear();
    bool returned = false;
    // The timer fires only once events are processed, which happens inside the WaitUntil below, so
    // the teardown runs within a handler.
    QTimer::singleShot(0, [&] {
        TearDownSession(QStringLiteral("Something failed"));
        returned = true;
    });
    // The condition never becomes true, so the expected exception can only come from the abandoned
    // session.
    EXPECT_THROW(WaitUntil([] { return false; }, 10000), SessionUnwind);
    // Set after the call, so it stays false if the teardown throws inside the handler.
    EXPECT_TRUE(returned);
    EXPECT_EQ(windows.errorLabel->text(), QStringLiteral("Something failed"));
    EXPECT_EQ(SessionState.SessionLog, QStringLiteral("\r\nTransfer aborted\r\nConnection terminated"));
    EXPECT_EQ(PendingUnwind(), UnwindRequest::AbandonSession);
}
#endif
