#include "platform/wait.h"
#include "session_tcp_peer.h"
#include "session_test_windows.h"
#include "widgets/c_progress_bar.h"
#include "widgets/picture_box.h"
#include "windows/form_geometry.h"
#include "windows/ftp_log.h"
#include "windows/ftp_status.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The expected state of one control straight after the load. The rectangle is in twips and
// relative to the named parent, so the controls in Frame1 are measured from the frame's corner.
struct ControlCase
{
    const char* name;
    const char* parentName;
    QString text;
    QString toolTip;
    QRect twips;
    bool enabled;
};

// Gives the visible text for the kinds of control in the table, a group box by its title; any
// other kind gives an empty string.
QString TextOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        return frame->title();
    return {};
}

// Converts a whole rectangle at 15 twips to the pixel: {120, 1800, 1815, 375} becomes 8, 120 with
// size 121 x 25.
QRect Pixels(const QRect& twips)
{
    return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

} // namespace

TEST(FTPStatusWindow, LoadsWithTheControlsOfItsLayout)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPStatus& window = ShowStatusWindow(&session);
    EXPECT_EQ(window.objectName(), QStringLiteral("FTPStatus"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dropvane! - FTP Status"));
    // The window's own 2265 twips, and the overall line's height under the buttons.
    EXPECT_EQ(window.size(), TwipsSize(6135, 2265 + 255));

    const ControlCase cases[] = {
        {"Frame1", "FTPStatus", QString(), QString(), {120, 0, 5895, 1335}, true},
        {"Label2", "Frame1", QStringLiteral("Current File:"), QString(), {120, 240, 1695, 255}, true},
        {"CurrentFile", "Frame1", QStringLiteral("None"), QString(), {1920, 240, 3855, 255}, true},
        {"Label5", "Frame1", QStringLiteral("Transfer Progress:"), QString(), {120, 600, 1695, 255}, true},
        {"Label6", "Frame1", QStringLiteral("Bytes Transferred:"), QString(), {120, 960, 1695, 255}, true},
        {"BytesNow", "Frame1", QStringLiteral("0 Bytes"), QString(), {1920, 960, 3855, 255}, true},
        {"Status", "FTPStatus", QString(), QString(), {120, 1440, 5895, 255}, true},
        {"Abort", "FTPStatus", QStringLiteral("Abort"), QString(), {120, 1800, 1815, 375}, true},
        {"Close",
         "FTPStatus",
         QStringLiteral("Close"),
         QStringLiteral("Close This Dialog Box"),
         {2160, 1800, 1815, 375},
         false},
        {"ViewLog",
         "FTPStatus",
         QStringLiteral("View Log"),
         QStringLiteral("View The Log File For This Transfer Session"),
         {4200, 1800, 1815, 375},
         true},
        {"Overall", "FTPStatus", QString(), QString(), {120, 2220, 5895, 255}, true},
    };
    for (const ControlCase& control : cases) {
        SCOPED_TRACE(control.name);
        auto* widget = window.findChild<QWidget*>(QLatin1String(control.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(control.parentName));
        EXPECT_EQ(TextOf(widget), control.text);
        EXPECT_EQ(widget->toolTip(), control.toolTip);
        EXPECT_EQ(widget->geometry(), Pixels(control.twips));
        EXPECT_EQ(widget->isEnabled(), control.enabled);
    }
    // The bar's canvas keeps its place; its width is fitted to whole blocks of the bar.
    EXPECT_EQ(window.Picture1->parentWidget(), &window);
    EXPECT_EQ(window.Picture1->pos(), Pixels({2040, 600, 3855, 255}).topLeft());
    EXPECT_EQ(window.Picture1->height(), Pixels({2040, 600, 3855, 255}).height());

    EXPECT_EQ(window.CurrentFile->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(window.BytesNow->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(window.Status->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(window.Status->palette().color(QPalette::Window), QColor(0x40, 0x40, 0x40));
    EXPECT_TRUE(window.Status->font().bold());
    EXPECT_TRUE(window.Status->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(window.Label2->alignment() & Qt::AlignRight);
}

TEST(FTPStatusWindow, HasNoCloseBoxAndIgnoresACloseRequest)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPStatus& window = ShowStatusWindow(&session);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    // Listed in the task bar: a window of its own, not transient for the main window.
    EXPECT_EQ(window.parentWidget(), nullptr);

    EXPECT_FALSE(window.close());
    FlushPostedEvents();
    EXPECT_EQ(LoadedStatusWindow(), &window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(LoadedStatusWindow(), &window);
}

TEST(FTPStatusWindow, EachLoadResetsItsLabelsAndASecondShowKeepsTheLoadedWindow)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPStatus* first = &ShowStatusWindow(&session);
    first->SetCurrentFile(QStringLiteral("/tmp/a.txt"));
    first->SetBytesNow(QStringLiteral("12 Bytes"));
    EXPECT_EQ(&ShowStatusWindow(&session), first);
    EXPECT_EQ(first->CurrentFile->text(), QStringLiteral("/tmp/a.txt"));

    QPointer<FTPStatus> unloaded(first);
    UnloadStatusWindow();
    EXPECT_EQ(LoadedStatusWindow(), nullptr);
    EXPECT_EQ(LoadedStatusWindow(), nullptr);
    FlushPostedEvents();
    EXPECT_TRUE(unloaded.isNull());
    UnloadStatusWindow(); // not loaded: nothing happens

    FTPStatus& second = ShowStatusWindow(&session);
    EXPECT_EQ(second.CurrentFile->text(), QStringLiteral("None"));
    EXPECT_EQ(second.BytesNow->text(), QStringLiteral("0 Bytes"));
    EXPECT_EQ(LoadedStatusWindow(), &second);
    EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPStatus")), 1);
}

TEST(FTPStatusWindow, KeepsOneProgressBarAcrossLoads)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPStatus& first = ShowStatusWindow(&session);
    CProgressBar* bar = first.pBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Canvas(), first.Picture1);
    EXPECT_EQ(bar->ForeColor(), 0u);
    first.SetBarMin(0);
    first.SetBarMax(801);
    first.SetBarValue(400);
    UnloadStatusWindow();
    FlushPostedEvents();

    // The bar lives on while the window is unloaded, and the next load attaches its new canvas.
    EXPECT_EQ(bar->Max(), 801);
    FTPStatus& second = ShowStatusWindow(&session);
    EXPECT_EQ(second.pBar, bar);
    EXPECT_EQ(bar->Canvas(), second.Picture1);
    EXPECT_EQ(bar->ForeColor(), 0u);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 801);
    EXPECT_EQ(bar->Value(), 400);
    EXPECT_EQ(second.BarMax(), 801);
    // Until the session resets it, the bar shows the previous session's last state.
    EXPECT_GT(BluePixelCount(second.Picture1), 0);
}

TEST(FTPStatusWindow, ViewLogShowsACopyOfTheLogTakenAtEachClick)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPStatus& window = ShowStatusWindow(&session);
    struct Click
    {
        const char* name;
        QStringList logAtClick; // the lines the windows were told
        QString shown;
    };
    const Click clicks[] = {
        {"first click",
         {QStringLiteral("Connecting To 127.0.0.1..."), QStringLiteral("220 ready")},
         QStringLiteral("\nConnecting To 127.0.0.1...\n220 ready")},
        {"a later click replaces the text",
         {QStringLiteral("Connecting To 127.0.0.1..."), QStringLiteral("220 ready"), QStringLiteral("USER web")},
         QStringLiteral("\nConnecting To 127.0.0.1...\n220 ready\nUSER web")},
        {"an empty log", {}, QString()},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.name);
        session.SetShownLog(click.logAtClick);
        QTest::mouseClick(window.ViewLog, Qt::LeftButton);
        FTPLog* logWindow = LoadedLogWindow();
        ASSERT_NE(logWindow, nullptr);
        EXPECT_TRUE(logWindow->isVisible());
        EXPECT_EQ(logWindow->Text1->toPlainText(), click.shown);
        // The window keeps its copy while the log grows.
        session.Client().Log(QStringLiteral("PASS XXXX"));
        EXPECT_EQ(logWindow->Text1->toPlainText(), click.shown);
    }
    EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPLog")), 1);
}

TEST(FTPStatusWindow, CloseEnablesAndRestoresTheMainWindowAndDisconnectsTheSockets)
{
    WindowTestSession session;
    FtpClient& client = session.Client();
    auto mainWindow = ShowMainWindow();
    SessionTcpPeer peer;
    client.Control().SetRemoteHost(QStringLiteral("127.0.0.1"));
    client.Control().SetRemotePort(QString::number(peer.Port()));
    client.Data().SetBindAddress(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(client.Control().Connect(), 0);
    ASSERT_EQ(client.Data().Listen(), 0);

    // As a session that ended with its summary leaves things.
    mainWindow->showMinimized();
    mainWindow->setEnabled(false);
    FTPStatus& window = ShowStatusWindow(&session);
    window.SetAbortEnabled(false);
    window.SetCloseEnabled(true);
    QPointer<FTPStatus> closed(&window);
    PaintCounter dropPicture(mainWindow->findChild<QWidget*>(QStringLiteral("Image1")));

    QTest::mouseClick(window.Close, Qt::LeftButton);
    EXPECT_TRUE(mainWindow->isEnabled());
    EXPECT_FALSE(mainWindow->isMinimized());
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_TRUE(mainWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_GT(dropPicture.Count(), 0);
    EXPECT_FALSE(client.Control().Active());
    EXPECT_FALSE(client.Data().Active());
    EXPECT_EQ(LoadedStatusWindow(), nullptr);
    EXPECT_EQ(LoadedStatusWindow(), nullptr);
    FlushPostedEvents();
    EXPECT_TRUE(closed.isNull());
    WaitUntil([&] { return peer.Disconnected(); }, 10000);
    EXPECT_TRUE(peer.Disconnected());
    EXPECT_TRUE(peer.Received().isEmpty());
}
