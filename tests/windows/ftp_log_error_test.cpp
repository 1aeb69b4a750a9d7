#include "ftp/control_channel.h"
#include "platform/wait.h"
#include "session_tcp_peer.h"
#include "session_test_windows.h"
#include "support/ftp_server_fixture.h"
#include "widgets/picture_box.h"
#include "windows/form_geometry.h"
#include "windows/ftp_error.h"
#include "windows/ftp_log.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

TEST(FTPLogWindow, LoadsPlacedWithItsTextBoxInsideTheMargins)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    PaintCounter dropPicture(mainWindow->findChild<QWidget*>(QStringLiteral("Image1")));
    ShowSessionLog(&session);
    FTPLog* logWindow = LoadedLogWindow();
    ASSERT_NE(logWindow, nullptr);
    EXPECT_EQ(logWindow->windowTitle(), QStringLiteral("Dropvane - FTP Log"));
    EXPECT_EQ(logWindow->parentWidget(), nullptr);
    EXPECT_TRUE(logWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(logWindow->size(), TwipsSize(4710, 3720));
    EXPECT_GT(dropPicture.Count(), 0);
    // The resize rule has run once on the first showing: 100 twips on every side of 4710 x 3720.
    EXPECT_EQ(logWindow->Text1->geometry(), QRect(7, 7, 301, 235));
    EXPECT_EQ(logWindow->Text1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(logWindow->Text1->toPlainText(), QString());
}

TEST(FTPLogWindow, KeepsItsTextBoxWhenTheClientAreaIsUnderTwiceTheMargin)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    ShowSessionLog(&session);
    FTPLog* logWindow = LoadedLogWindow();
    ASSERT_NE(logWindow, nullptr);
    struct Step
    {
        const char* name;
        QSize client;
        QRect text1; // empty: the box stays where the step before left it
    };
    const Step steps[] = {
        {"larger", {400, 300}, {7, 7, 387, 287}},
        {"13 pixels wide is under 200 twips", {13, 300}, {}},
        {"10 pixels high", {300, 10}, {}},
        {"both under", {5, 5}, {}},
        {"14 pixels wide is 210 twips", {14, 300}, {7, 7, 1, 287}},
        {"back to its loaded size", {314, 248}, {7, 7, 301, 235}},
    };
    QRect expected = logWindow->Text1->geometry();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        logWindow->resize(step.client);
        QApplication::processEvents();
        ASSERT_EQ(logWindow->size(), step.client);
        if (!step.text1.isEmpty())
            expected = step.text1;
        EXPECT_EQ(logWindow->Text1->geometry(), expected);
    }
}

TEST(FTPLogWindow, ClosingItWithoutAStatusWindowDoesNotLoadOne)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    ShowSessionLog(&session);
    FTPLog* logWindow = LoadedLogWindow();
    ASSERT_NE(logWindow, nullptr);
    PaintCounter dropPicture(mainWindow->findChild<QWidget*>(QStringLiteral("Image1")));
    EXPECT_TRUE(logWindow->close());
    FlushPostedEvents();
    EXPECT_EQ(LoadedLogWindow(), nullptr);
    EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPLog")), 0);
    EXPECT_EQ(LoadedStatusWindow(), nullptr);
    EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPStatus")), 0);
    EXPECT_GT(dropPicture.Count(), 0);
}

// The bar's box keeps its image, so the repaint when the log window closes leaves the bar showing.
TEST(FTPLogWindow, ClosingItRepaintsTheStatusWindowsBarWhichKeepsItsBlocks)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPStatus& statusWindow = ShowStatusWindow(&session);
    statusWindow.SetBarMin(0);
    statusWindow.SetBarMax(100);
    statusWindow.SetBarValue(50);
    QApplication::processEvents();
    const int blueBefore = BluePixelCount(statusWindow.Picture1);
    ASSERT_GT(blueBefore, 0);

    QTest::mouseClick(statusWindow.ViewLog, Qt::LeftButton);
    FTPLog* logWindow = LoadedLogWindow();
    ASSERT_NE(logWindow, nullptr);
    PaintCounter barBox(statusWindow.Picture1);
    EXPECT_TRUE(logWindow->close());
    ProcessEventsForAFrame();
    EXPECT_GT(barBox.Count(), 0);
    EXPECT_EQ(BluePixelCount(statusWindow.Picture1), blueBefore);
    EXPECT_EQ(LoadedStatusWindow(), &statusWindow);
}

TEST(FTPErrorWindow, LoadsWithItsControlsAndNoControlBox)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPError& window = ShowErrorWindow(&session);
    EXPECT_EQ(window.objectName(), QStringLiteral("FTPError"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dropvane Message"));
    EXPECT_EQ(window.size(), TwipsSize(4935, 3330));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    for (Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint}) {
        SCOPED_TRACE(hint);
        EXPECT_FALSE(flags & hint);
    }
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // Out of the task bar: transient for the main window.
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(window.windowHandle()->transientParent(), mainWindow->windowHandle());
    // ... and usable while the main window is disabled, as after a teardown that followed session start.
    mainWindow->setEnabled(false);
    EXPECT_TRUE(window.cmdOK->isEnabled());
    mainWindow->setEnabled(true);

    struct ControlCase
    {
        QWidget* control;
        QString text;
        QString toolTip;
        QRect twips;
    };
    const ControlCase cases[] = {
        {window.MsgType, QStringLiteral("Received This Message:"), QString(), {1200, 120, 3375, 255}},
        {window.label1, QStringLiteral("Text1"), QString(), {1200, 480, 3615, 2055}},
        {window.Image1, QString(), QStringLiteral("What's Wrong...?"), {120, 480, 975, 2055}},
        {window.cmdOK, QStringLiteral("OK"), QStringLiteral("Close This Box"), {240, 2640, 2055, 615}},
        {window.ViewLog, QStringLiteral("View Log"), QString(), {2640, 2640, 2055, 615}},
    };
    for (const ControlCase& control : cases) {
        SCOPED_TRACE(control.control->objectName().toStdString());
        QString text;
        if (auto* label = qobject_cast<QLabel*>(control.control))
            text = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(control.control))
            text = button->text();
        else if (auto* box = qobject_cast<QPlainTextEdit*>(control.control))
            text = box->toPlainText();
        EXPECT_EQ(text, control.text);
        EXPECT_EQ(control.control->toolTip(), control.toolTip);
        EXPECT_EQ(control.control->geometry(),
                  TwipsRect(control.twips.x(), control.twips.y(), control.twips.width(), control.twips.height()));
    }
    EXPECT_TRUE(window.label1->font().bold());
    EXPECT_FALSE(window.Image1->pixmap().isNull());
    EXPECT_TRUE(window.Image1->hasScaledContents());

    // No close box, but a close request that reaches it anyway (Alt+F4) does what cmdOK does.
    mainWindow->setEnabled(false);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_EQ(LoadedErrorWindow(), nullptr);
    FlushPostedEvents();
    EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPError")), 0);
}

TEST(FTPErrorWindow, ShowingItAgainKeepsTheOpenWindowAndItsMessage)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPError& window = ShowErrorWindow(&session);
    window.SetMessage(QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile"));
    EXPECT_EQ(window.label1->toPlainText(),
              QStringLiteral("Connection was not successful!\n\nCheck your server profile"));
    EXPECT_EQ(&ShowErrorWindow(&session), &window);
    EXPECT_EQ(window.label1->toPlainText(),
              QStringLiteral("Connection was not successful!\n\nCheck your server profile"));
    EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPError")), 1);
}

TEST(FTPErrorWindow, OKEnablesTheMainWindowAndUnloads)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    mainWindow->setCursor(Qt::WaitCursor);
    mainWindow->setEnabled(false);
    FTPError& window = ShowErrorWindow(&session);
    EXPECT_EQ(mainWindow->cursor().shape(), Qt::ArrowCursor); // the load set the pointer back
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.cmdOK->isEnabled());
    PaintCounter dropPicture(mainWindow->findChild<QWidget*>(QStringLiteral("Image1")));

    QTest::mouseClick(window.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_EQ(LoadedErrorWindow(), nullptr);
    EXPECT_GT(dropPicture.Count(), 0);
    FlushPostedEvents();
    EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPError")), 0);

    // The next showing is a new load, with its initial text.
    EXPECT_EQ(ShowErrorWindow(&session).label1->toPlainText(), QStringLiteral("Text1"));
}

TEST(FTPErrorWindow, ViewLogShowsTheLogAndKeepsTheErrorWindowOpen)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPError& window = ShowErrorWindow(&session);
    session.SetShownLog({QStringLiteral("Transfer aborted"), QStringLiteral("Connection terminated")});
    QTest::mouseClick(window.ViewLog, Qt::LeftButton);
    ASSERT_NE(LoadedLogWindow(), nullptr);
    EXPECT_EQ(LoadedLogWindow()->Text1->toPlainText(), QStringLiteral("\nTransfer aborted\nConnection terminated"));
    EXPECT_EQ(LoadedErrorWindow(), &window);
    EXPECT_TRUE(window.isVisible());
}

namespace {

// Runs `inside` from an event handler while the named connection waits (the control connection for a
// reply that has not come, the data connection for a connection that never comes), as during a session;
// the wait ends when `inside` cancels them. With neither busy, `inside` runs straight away.
enum class Waiting
{
    Neither,
    Control,
    Data,
};

void RunWhileBusy(FtpClient& client, Waiting waiting, const std::function<void()>& inside)
{
    if (waiting == Waiting::Neither) {
        inside();
        return;
    }
    QTimer::singleShot(0, inside);
    if (waiting == Waiting::Data) {
        client.Data().SetAction(SocketAction::AcceptDataConnection);
        return;
    }
    try {
        QString text;
        ReadReply(client, text);
        ADD_FAILURE() << "the read was not ended";
    } catch (const ControlChannelError&) {
        // Ended by the cancel of the error window's load.
    }
}

struct ConnectedSockets
{
    ConnectedSockets(FtpClient& client, SessionTcpPeer& peer)
    {
        client.Control().SetRemoteHost(QStringLiteral("127.0.0.1"));
        client.Control().SetRemotePort(QString::number(peer.Port()));
        // Only a deadline for a test that goes wrong; the waits here end by the error window's cancel.
        client.Control().SetTimeout(60000);
        client.Data().SetTimeout(60000);
        client.Data().SetBindAddress(QStringLiteral("127.0.0.1"));
        EXPECT_EQ(client.Control().Connect(), 0);
        EXPECT_EQ(client.Data().Listen(), 0);
        EXPECT_TRUE(client.Control().Active());
        EXPECT_TRUE(client.Data().Active());
    }
};

} // namespace

// Logging off would need both sockets busy, that is two waits at once; waits never nest, so the load
// sends nothing whichever socket waits, and always shuts both.
TEST(FTPErrorWindow, LoadSendsNothingAndAlwaysShutsBothSockets)
{
    WindowTestSession session;
    FtpClient& client = session.Client();
    SessionRecord& record = session.Record();
    const struct
    {
        const char* name;
        Waiting waiting;
    } cases[] = {
        {"both idle", Waiting::Neither},
        {"the control connection busy", Waiting::Control},
        {"the data listener busy", Waiting::Data},
    };
    auto mainWindow = ShowMainWindow();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        SessionTcpPeer peer;
        peer.Answer = [](const QByteArray& line) {
            return line == "QUIT" ? QByteArray("221 Goodbye.\r\n") : QByteArray("500 Unknown command.\r\n");
        };
        ConnectedSockets sockets(client, peer);
        record.LogDialogue = true;
        record.SessionLog = QStringLiteral("\r\nTransfer aborted\r\nConnection terminated");
        const QString logBefore = record.SessionLog;

        RunWhileBusy(client, test.waiting, [&] { ShowErrorWindow(&session); });
        ASSERT_NE(LoadedErrorWindow(), nullptr);
        EXPECT_FALSE(client.Control().Busy());
        EXPECT_FALSE(client.Data().Busy());
        EXPECT_FALSE(client.Control().Active());
        EXPECT_FALSE(client.Data().Active());
        EXPECT_EQ(record.SessionLog, logBefore);
        WaitUntil([&] { return peer.Disconnected(); }, 10000);
        EXPECT_TRUE(peer.Disconnected());
        EXPECT_EQ(peer.Received(), QByteArray());

        QTest::mouseClick(LoadedErrorWindow()->cmdOK, Qt::LeftButton);
        FlushPostedEvents();
    }
}

// Against a real server: inside the data connection's wait, a read of the control connection is
// refused at once (it would be a second wait) without throwing, and the error window then shown sends
// the server nothing.
TEST(FTPErrorWindow, NoSecondWaitStartsInsideAWaitSoNoQuitIsSent)
{
    WindowTestSession session;
    FtpClient& client = session.Client();
    SessionRecord& record = session.Record();
    FtpServerFixture server;
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    auto mainWindow = ShowMainWindow();
    client.Control().SetRemoteHost(server.Host());
    client.Control().SetRemotePort(server.PortText());
    client.Control().SetTimeout(60000);
    client.Data().SetTimeout(60000);
    client.Data().SetBindAddress(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(client.Control().Connect(), 0);
    QString text;
    ASSERT_EQ(ReadReply(client, text), 220);
    ASSERT_TRUE(SendCommand(client, QStringLiteral("USER ") + server.User()));
    ASSERT_EQ(ReadReply(client, text), 331);
    ASSERT_TRUE(SendCommand(client, QStringLiteral("PASS ") + server.Password()));
    ASSERT_EQ(ReadReply(client, text), 230);
    ASSERT_EQ(client.Data().Listen(), 0);

    record.LogDialogue = true;
    int innerCode = -1;
    bool socket1BusyInside = true;
    RunWhileBusy(client, Waiting::Data, [&] {
        QString reply;
        innerCode = ReadReply(client, reply);
        socket1BusyInside = client.Control().Busy();
        EXPECT_FALSE(SendCommand(client, QStringLiteral("NOOP")));
        ShowErrorWindow(&session);
    });
    EXPECT_EQ(innerCode, 0);
    EXPECT_FALSE(socket1BusyInside);
    ASSERT_NE(LoadedErrorWindow(), nullptr);
    EXPECT_EQ(server.Commands(),
              (QStringList{QStringLiteral("USER ") + server.User(), QStringLiteral("PASS ") + server.Password()}));
    EXPECT_FALSE(client.Control().Active());
    EXPECT_FALSE(client.Data().Active());
}
