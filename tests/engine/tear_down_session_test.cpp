#include "ftp/tear_down_session.h"
#include "ftp/ftp_sockets.h"
#include "ftp/session_state.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "support/widget_session_windows.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

TEST(TearDownSession, LogsTwoLinesAndUnwindsWithoutWindows)
{
    SessionState.SessionLog.clear();
    AppendLogLine(QStringLiteral("220 ready"));
    EXPECT_THROW(TearDownSession(QStringLiteral("Something failed")), SessionUnwind);
    EXPECT_EQ(SessionState.SessionLog, QStringLiteral("\r\n220 ready\r\nTransfer aborted\r\nConnection terminated"));
}

TEST(TearDownSession, RestoresTheMainWindowAndShowsTheErrorWindowWithTheMessage)
{
    WidgetSessionWindows windows;
    windows.mainWindow.showMinimized();
    SessionState.SessionLog.clear();
    const QString message = QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and "
                                           "make sure you have a good network connection!");
    EXPECT_THROW(TearDownSession(message), SessionUnwind);
    EXPECT_EQ(windows.Steps,
              (QStringList{QStringLiteral("UnloadStatusWindow"), QStringLiteral("SetMainWindowNormal"),
                           QStringLiteral("ShowErrorWindow"), QStringLiteral("PlaceErrorWindow"),
                           QStringLiteral("SetErrorMessage")}));
    EXPECT_EQ(windows.LogAtMessage, QStringList{QStringLiteral("\r\nTransfer aborted\r\nConnection terminated")});
    EXPECT_EQ(windows.errorLabel->text(), message);
    EXPECT_TRUE(windows.errorWindow.isVisible());
    EXPECT_FALSE(windows.mainWindow.isMinimized());
}

TEST(TearDownSession, DisconnectsBothSockets)
{
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    Socket1().SetRemoteHost(QStringLiteral("127.0.0.1"));
    Socket1().SetRemotePort(QString::number(peer.serverPort()));
    Socket1().SetTimeout(10000);
    ASSERT_EQ(Socket1().Connect(), kSocketOk) << Socket1().LastError().toStdString();
    Socket2().SetBindAddress(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(Socket2().Listen(), kSocketOk) << Socket2().LastError().toStdString();
    ASSERT_EQ(WaitUntil([&] { return peer.hasPendingConnections(); }, 10000), WaitOutcome::Done);
    QTcpSocket* serverSide = peer.nextPendingConnection();
    QObject::connect(serverSide, &QTcpSocket::disconnected, [] { WakeWaits(); });

    EXPECT_THROW(TearDownSession(QStringLiteral("No files were transferred!")), SessionUnwind);
    EXPECT_FALSE(Socket1().Active());
    EXPECT_FALSE(Socket2().Active());
    EXPECT_EQ(WaitUntil([&] { return serverSide->state() == QAbstractSocket::UnconnectedState; }, 10000),
              WaitOutcome::Done);
}
