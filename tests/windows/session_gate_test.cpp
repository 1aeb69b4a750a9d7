// When a session may start, and what may give the main window back while one runs: drops on the real
// main window, run by the real drop loop and session against a real server, with the real About and
// error windows.

#include "session_drop_driver.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "windows/frm_about.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// Runs once, as soon as a session is in its transfer mode (the status window shown, the main window
// disabled), from a timer, as the user's own clicks would come.
class OnceTheSessionRuns
{
public:
    explicit OnceTheSessionRuns(QWidget* mainWindow, std::function<void()> step)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, mainWindow, step = std::move(step)] {
            if (!LoadedStatusWindow() || mainWindow->isEnabled())
                return;
            timer.stop();
            step();
        });
        timer.start();
    }

private:
    QTimer timer;
};

QStringList Stores(const QStringList& commands)
{
    return commands.filter(QStringLiteral("STOR "));
}

using SessionGateTest = DropSessionTest;

} // namespace

// The About window disables the main window while it is open: a drop handed over meanwhile waits until
// it is closed, and closing About while a session runs gives the main window back no earlier than the
// session's end.
TEST_F(SessionGateTest, ADropWaitsWhileAboutHoldsTheMainWindowAndAboutNeverGivesItBackMidSession)
{
    FtpServerFixture server(FtpServerOptions().DelayGreeting(0.3));
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    const QString file = tree.AddFile(QStringLiteral("one.bin"), PatternBytes(5000, 3));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);

    ShowAboutWindow();
    ASSERT_FALSE(window->isEnabled());
    bool startedWhileAboutOpen = false;
    atSessionStart = [&](Session&) { startedWhileAboutOpen = startedWhileAboutOpen || LoadedAboutWindow() != nullptr; };
    QTimer::singleShot(300, window.get(), [] {
        if (frmAbout* about = LoadedAboutWindow())
            QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    });
    // In the second session About is opened (as a window of the program may be at any time) and closed.
    bool enabledAfterAboutClosed = true;
    int sessions = 0;
    std::unique_ptr<OnceTheSessionRuns> midSession;
    const std::vector<AfterSession> seen = RunDrops({{file}, {file}}, [&](int k) {
        sessions = k + 1;
        if (k != 0)
            return;
        midSession = std::make_unique<OnceTheSessionRuns>(window.get(), [&] {
            ShowAboutWindow();
            QTest::mouseClick(LoadedAboutWindow()->cmdOK, Qt::LeftButton);
            enabledAfterAboutClosed = window->isEnabled();
        });
    });

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(sessions, 2);
    EXPECT_FALSE(startedWhileAboutOpen);
    EXPECT_FALSE(enabledAfterAboutClosed);
    for (const AfterSession& after : seen) {
        EXPECT_EQ(after.errorMessage, QString());
        EXPECT_EQ(after.status, QStringLiteral("1 File Was Uploaded."));
        // The summary keeps the main window until Close.
        EXPECT_FALSE(after.mainWindowEnabled);
    }
    EXPECT_EQ(Stores(server.Commands()), QStringList({"STOR " + file, "STOR " + file}));
    EXPECT_TRUE(window->isEnabled());
}

// After an Abort the main window is enabled while its error window shows. The next session closes that
// error window as it starts, so that its OK can never give the main window back in the middle of it.
TEST_F(SessionGateTest, AStaleErrorWindowAfterAnAbortIsClosedWhenTheNextSessionStarts)
{
    FtpServerFixture stalling(FtpServerOptions().StallData());
    FtpServerFixture working(FtpServerOptions().DelayGreeting(0.3));
    ASSERT_TRUE(Started(stalling));
    ASSERT_TRUE(Started(working));
    FillEditor(stalling);
    const QString large = tree.AddMarkedSparseFile(QStringLiteral("large.bin"), 32 * 1024 * 1024);
    const QString small = tree.AddFile(QStringLiteral("after.bin"), PatternBytes(7000, 5));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);
    AbortWhenTheSendStalls abort;

    QPointer<FTPError> stale;
    bool abortShowedItsErrorWindow = false;
    bool enabledWhileTheAbortShows = false;
    bool staleShownMidSession = true;
    bool enabledAfterStaleOK = true;
    std::unique_ptr<OnceTheSessionRuns> midSession;
    const std::vector<AfterSession> seen = RunDrops({{large}, {small}}, [&](int k) {
        if (k != 0)
            return;
        stale = LoadedErrorWindow();
        abortShowedItsErrorWindow = stale && stale->isVisible();
        enabledWhileTheAbortShows = window->isEnabled();
        window->editor.port->setText(working.PortText());
        midSession = std::make_unique<OnceTheSessionRuns>(window.get(), [&] {
            staleShownMidSession = stale && stale->isVisible();
            if (staleShownMidSession)
                QTest::mouseClick(stale->cmdOK, Qt::LeftButton);
            enabledAfterStaleOK = window->isEnabled();
        });
    });

    ASSERT_EQ(seen.size(), 2u);
    ASSERT_TRUE(abort.sinceAbort.isValid()) << "the send never came to wait";
    EXPECT_TRUE(IsAbortLeavingPartial(seen[0].errorMessage, {large}, QStringLiteral("33.6 MB")));
    EXPECT_TRUE(enabledWhileTheAbortShows);
    EXPECT_TRUE(abortShowedItsErrorWindow);
    EXPECT_FALSE(staleShownMidSession);
    EXPECT_FALSE(enabledAfterStaleOK);
    EXPECT_EQ(seen[1].errorMessage, QString());
    EXPECT_EQ(seen[1].status, QStringLiteral("1 File Was Uploaded."));
    EXPECT_EQ(FileBytes(working.Root() + small), FileBytes(small));
}

struct MidSessionChange
{
    const char* name;
    std::function<void(frmMain&)> change;
    QString firstType; // the type command of the first session's file
    QString firstStartdir;
    QString nextType; // ...and of the next session's
    QString nextStartdir;
};

void PrintTo(const MidSessionChange& row, std::ostream* out)
{
    *out << row.name;
}

class SessionSnapshotTest : public DropSessionTest, public ::testing::WithParamInterface<MidSessionChange>
{
};

const MidSessionChange kMidSessionChanges[] = {
    {"StartDirectory", [](frmMain& main) { main.editor.startdir->setText(QStringLiteral("/other")); },
     QStringLiteral("TYPE A"), QStringLiteral("/pub"), QStringLiteral("TYPE A"), QStringLiteral("/other")},
    {"TransferMode", [](frmMain& main) { main.editor.BinaryMode->setChecked(true); }, QStringLiteral("TYPE A"),
     QStringLiteral("/pub"), QStringLiteral("TYPE I"), QStringLiteral("/pub")},
    {"AsciiExtensionsOfTheOptions",
     [](frmMain&) { SettingsStore().SaveValue(kSetupSection, kAsciiExtensionsKey, QStringLiteral("/htm")); },
     QStringLiteral("TYPE A"), QStringLiteral("/pub"), QStringLiteral("TYPE I"), QStringLiteral("/pub")},
};

// A session works with what the editor and the options showed when it started: a change made while it
// runs (the main window is disabled, but a window of the program may still change what it holds) does
// not reach the server until the next session.
TEST_P(SessionSnapshotTest, WhatTheEditorAndTheOptionsShowMidSessionCountsFromTheNextSessionOn)
{
    const MidSessionChange& row = GetParam();
    SettingsStore().SaveValue(kSetupSection, kAsciiExtensionsKey, QStringLiteral("/txt"));
    FtpServerFixture server(FtpServerOptions().DelayGreeting(0.3));
    ASSERT_TRUE(Started(server));
    QDir(server.Root()).mkpath(QStringLiteral("pub"));
    QDir(server.Root()).mkpath(QStringLiteral("other"));
    FillEditor(server, QStringLiteral("/pub"));
    const QString file = tree.AddFile(QStringLiteral("notes.txt"), QByteArray("one line\n"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);
    OnceTheSessionRuns midSession(window.get(), [&] { row.change(*window); });

    const std::vector<AfterSession> seen = RunDrops({{file}, {file}});

    ASSERT_EQ(seen.size(), 2u);
    const QStringList commands = server.Commands();
    const qsizetype second = commands.lastIndexOf(QStringLiteral("USER tester"));
    ASSERT_GT(second, 0);
    const QStringList first = commands.mid(0, second);
    const QStringList next = commands.mid(second);
    EXPECT_EQ(first.value(2), QStringLiteral("CWD ") + row.firstStartdir);
    EXPECT_TRUE(first.contains(row.firstType)) << first.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Stores(first), QStringList{"STOR " + row.firstStartdir + file});
    EXPECT_EQ(next.value(2), QStringLiteral("CWD ") + row.nextStartdir);
    EXPECT_TRUE(next.contains(row.nextType)) << next.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Stores(next), QStringList{"STOR " + row.nextStartdir + file});
    EXPECT_EQ(seen[0].status, QStringLiteral("1 File Was Uploaded."));
    EXPECT_EQ(seen[1].status, QStringLiteral("1 File Was Uploaded."));
}

INSTANTIATE_TEST_SUITE_P(Changes, SessionSnapshotTest, ::testing::ValuesIn(kMidSessionChanges),
                         [](const ::testing::TestParamInfo<MidSessionChange>& info) { return info.param.name; });
