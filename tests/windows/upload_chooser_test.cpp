// Files chosen without dragging them: a click on the drop area and the two shortcuts open Qt's own file
// chooser, and what it returns goes through the same confirmation and session as a drop.

#include "platform/drop_queue.h"
#include "session_drop_driver.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "windows/frm_main.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class UploadChooserTest : public DropSessionTest
{
};

QString DetailsEntry(const QString& localPath, const QString& remotePath)
{
    return QStringLiteral("File: ") + localPath + QStringLiteral("\n    stored as ") + remotePath;
}

} // namespace

TEST_F(UploadChooserTest, TwoFilesChosenByAClickOnTheDropAreaAreConfirmedAndStoredByteForByte)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server, QStringLiteral("/"));
    const QString first = tree.AddFile(QStringLiteral("chosen/first page.htm"), PatternBytes(5000, 11));
    const QString second = tree.AddFile(QStringLiteral("chosen/second.bin"), PatternBytes(70000, 12));
    tree.AddFile(QStringLiteral("chosen/not chosen.txt"), "left where it is");
    DialogAnswerer answerer;
    answerer.Choose({first, second});
    answerer.ShowDetailsAndPress(QMessageBox::Yes);
    makeFirstDrop = [this] { QTest::mouseClick(window->Image1, Qt::LeftButton); };

    const std::vector<AfterSession> seen = RunDrops({{}});

    ASSERT_EQ(answerer.Seen().size(), 2);
    const SeenDialog& chooser = answerer.Seen().at(0);
    EXPECT_EQ(chooser.title, QStringLiteral("Choose Files to Upload"));
    EXPECT_EQ(chooser.chooses, QStringLiteral("files"));
    const SeenDialog& confirmation = answerer.Seen().at(1);
    EXPECT_EQ(confirmation.title, QStringLiteral("Confirm This Upload..."));
    EXPECT_EQ(confirmation.text.split(QLatin1Char('\n')).first(), QStringLiteral("Upload 2 Files"));
    EXPECT_TRUE(confirmation.shownDetails.contains(DetailsEntry(first, first)))
        << confirmation.shownDetails.toStdString();
    EXPECT_TRUE(confirmation.shownDetails.contains(DetailsEntry(second, second)));
    EXPECT_FALSE(confirmation.shownDetails.contains(QStringLiteral("not chosen.txt")));

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(FileBytes(server.Root() + first), FileBytes(first));
    EXPECT_EQ(FileBytes(server.Root() + second), FileBytes(second));
    EXPECT_TRUE(FileBytes(server.Root() + tree.Path(QStringLiteral("chosen/not chosen.txt"))).isNull());
}

TEST_F(UploadChooserTest, AFolderChosenWithCtrlShiftOIsUploadedWithItsTree)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server, QStringLiteral("/"));
    const QString inner = tree.AddFile(QStringLiteral("site/pages/index.htm"), PatternBytes(3000, 21));
    const QString top = tree.AddFile(QStringLiteral("site/logo.png"), PatternBytes(9000, 22));
    DialogAnswerer answerer;
    answerer.Choose({tree.Path(QStringLiteral("site"))});
    answerer.Press(QMessageBox::Yes);
    makeFirstDrop = [this] { QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier); };

    const std::vector<AfterSession> seen = RunDrops({{}});

    ASSERT_EQ(answerer.Seen().size(), 2);
    EXPECT_EQ(answerer.Seen().at(0).title, QStringLiteral("Choose a Folder to Upload"));
    EXPECT_EQ(answerer.Seen().at(0).chooses, QStringLiteral("folder"));
    EXPECT_EQ(answerer.Seen().at(1).text.split(QLatin1Char('\n')).first(),
              QStringLiteral("Upload 2 Files, 2 Directories"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(FileBytes(server.Root() + inner), FileBytes(inner));
    EXPECT_EQ(FileBytes(server.Root() + top), FileBytes(top));
}

struct ShortcutCase
{
    const char* name;
    Qt::KeyboardModifiers modifiers;
    const char* title;
    const char* chooses;
};

class UploadChooserShortcutTest : public DropSessionTest, public ::testing::WithParamInterface<ShortcutCase>
{
};

const ShortcutCase kShortcutCases[] = {
    {"CtrlO", Qt::ControlModifier, "Choose Files to Upload", "files"},
    {"CtrlShiftO", Qt::ControlModifier | Qt::ShiftModifier, "Choose a Folder to Upload", "folder"},
};

// A cancelled chooser makes no drop.
TEST_P(UploadChooserShortcutTest, OpensTheChooserWithItsTitleAndACancelDropsNothing)
{
    const ShortcutCase& row = GetParam();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    DialogAnswerer answerer;
    answerer.Cancel();

    QTest::keyClick(window.get(), Qt::Key_O, row.modifiers);

    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_EQ(answerer.Seen().first().title, QString::fromLatin1(row.title));
    EXPECT_EQ(answerer.Seen().first().chooses, QString::fromLatin1(row.chooses));
    EXPECT_TRUE(DropQueue::Instance().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, UploadChooserShortcutTest, ::testing::ValuesIn(kShortcutCases),
                         [](const ::testing::TestParamInfo<ShortcutCase>& info) { return info.param.name; });

namespace {
// Sends a drag of mime to the window at a point of the drop area (or beside it); true when the
// window takes it.
bool DragOver(frmMain& window, const QMimeData& mime, const QPoint& at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    return enter.isAccepted();
}
} // namespace

TEST_F(UploadChooserTest, TheDropAreaShowsThatItTakesADragOfFilesWhileItHovers)
{
    const QString file = tree.AddFile(QStringLiteral("hover.txt"), "x");
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    QMimeData text;
    text.setText(QStringLiteral("no files here"));
    const QPoint inDropArea = window->drag_area->geometry().center();
    const QPoint besideIt = window->Frame1->geometry().center();

    EXPECT_FALSE(window->DropHover->isVisible());
    ASSERT_TRUE(DragOver(*window, files, inDropArea));
    EXPECT_TRUE(window->DropHover->isVisible());
    EXPECT_EQ(window->DropHover->geometry(), window->drag_area->rect());
    QDragLeaveEvent leave;
    QApplication::sendEvent(window.get(), &leave);
    EXPECT_FALSE(window->DropHover->isVisible());

    EXPECT_TRUE(DragOver(*window, files, besideIt)) << "the whole window takes a drop";
    EXPECT_FALSE(window->DropHover->isVisible());
    EXPECT_FALSE(DragOver(*window, text, inDropArea));
    EXPECT_FALSE(window->DropHover->isVisible());
}
