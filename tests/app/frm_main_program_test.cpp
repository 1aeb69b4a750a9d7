// The main window and the drop loop together, as the program runs them: a drop on the window reaches
// the session, and Exit ends the loop from wherever the program is, also from inside a waiting session.

#include "engine/drop_loop.h"
#include "engine/session.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/temp_tree.h"
#include "windows/frm_main.h"
#include "windows/program_session_windows.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void DropOn(QWidget* window, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPointF at(window->width() / 2.0, window->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

} // namespace

TEST(ProgramRun, ADropOnTheWindowBecomesTheSessionsUploadListAndExitEndsTheLoop)
{
    SettingsStore store;
    store.SaveValue(kServerNamesSection, QStringLiteral("Home"), kServerNamesValue);
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("notes one.txt"), "abc");
    const QString folder = tree.AddFolder(QStringLiteral("site"));
    const QString inner = tree.AddFile(QStringLiteral("site/index.html"), "<p>");

    frmMain window;
    window.Load();
    QTimer::singleShot(0, &window, [&] { DropOn(&window, {file, folder}); });

    QStringList sessionPaths;
    RunDropLoop(window.SessionWindows(), [&](Session&, const UploadList& list) {
        sessionPaths = list.Paths();
        QTest::mouseClick(window.Exit, Qt::LeftButton);
    });

    EXPECT_EQ(sessionPaths, (QStringList{file, folder, inner}));
    EXPECT_TRUE(ProgramExitRequested());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(store.GetValue(kSetupSection, kLastServerKey, QStringLiteral("missing")), QStringLiteral("Home"));
}

TEST(ProgramRun, ExitWhileASessionWaitsUnwindsTheWaitAndEndsTheLoop)
{
    SettingsStore store;
    store.SaveValue(kServerNamesSection, QStringLiteral("Home"), kServerNamesValue);
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("big.bin"), "0123456789");

    frmMain window;
    window.Load();
    QTimer::singleShot(0, &window, [&] { DropOn(&window, {file}); });

    bool waitReturned = false;
    RunDropLoop(window.SessionWindows(), [&](Session&, const UploadList&) {
        // The user presses Exit while the session waits for a server that never answers.
        QTimer::singleShot(20, &window, [&] { QTest::mouseClick(window.Exit, Qt::LeftButton); });
        WaitUntil([] { return false; });
        waitReturned = true;
    });

    EXPECT_FALSE(waitReturned);
    EXPECT_TRUE(ProgramExitRequested());
    EXPECT_EQ(store.GetValue(kSetupSection, kLastServerKey, QStringLiteral("missing")), QStringLiteral("Home"));
}
