#include "engine/take_drop.h"
#include "session/session_record.h"
#include "support/listed_names.h"
#include "support/temp_tree.h"
#include "widget_session_windows.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with non-empty contents only.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(TakeDrop, KeepsTheDropsOrderWithEachFolderFollowedByItsTree)
{
    SessionRecord record;
    WidgetSessionWindows windows;
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.txt"), "a");
    const QString docs = tree.AddFolder(QStringLiteral("Docs"));
    const QString inner = tree.AddFile(QStringLiteral("Docs/inner.txt"), "i");
    const QString sub = tree.AddFolder(QStringLiteral("Docs/Sub"));
    const QString deeper = tree.AddFile(QStringLiteral("Docs/Sub/deeper.txt"), "d");

    const UploadList list = TakeDrop(record, windows, {file, docs});
    EXPECT_EQ(list.Entry(0), QString());
    EXPECT_EQ(list.Paths(), (QStringList{file, docs, sub, inner, deeper}));
    EXPECT_EQ(record.QueuedFileCount, 3);
    EXPECT_EQ(record.QueuedFolderCount, 2);
}

// The queued byte total is the files' sizes as the list is built; each entry keeps its own, a folder none.
TEST(TakeDrop, AddsUpTheSizesOfTheFilesItQueues)
{
    SessionRecord record;
    WidgetSessionWindows windows;
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("a.bin"), QByteArray(1500, 'a'));
    const QString docs = tree.AddFolder(QStringLiteral("Docs"));
    const QString inner = tree.AddFile(QStringLiteral("Docs/inner.bin"), QByteArray(250, 'i'));
    const QString sub = tree.AddFolder(QStringLiteral("Docs/Sub"));
    const QString deeper = tree.AddFile(QStringLiteral("Docs/Sub/deeper.bin"), QByteArray(4097, 'd'));
    const QString empty = tree.AddFile(QStringLiteral("empty.txt"));

    const UploadList list = TakeDrop(record, windows, {file, docs, empty});
    ASSERT_EQ(list.Paths(), (QStringList{file, docs, sub, inner, deeper, empty}));
    const qint64 sizes[] = {0, 1500, 0, 0, 250, 4097, 0};
    for (qsizetype k = 0; k <= list.EntryCount(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list.EntryBytes(k), sizes[k]);
    }
    EXPECT_EQ(record.QueuedByteTotal, 1500 + 250 + 4097);
    EXPECT_EQ(record.QueuedFileCount, 4);
}

TEST(TakeDrop, AnEmptyFolderIsTakenAlone)
{
    SessionRecord record;
    WidgetSessionWindows windows;
    TempTree tree;
    const QString empty = tree.AddFolder(QStringLiteral("empty"));
    const UploadList list = TakeDrop(record, windows, {empty});
    EXPECT_EQ(list.Paths(), QStringList{empty});
    EXPECT_EQ(record.QueuedFolderCount, 1);
    EXPECT_EQ(record.QueuedFileCount, 0);
}

// Names are taken whole: any length, any character the file system allows, blanks at either end.
TEST(TakeDrop, TakesLongAndUnusualPathsWhole)
{
    SessionRecord record;
    WidgetSessionWindows windows;
    TempTree tree;
    QString deep = QStringLiteral("deep");
    for (int level = 0; level < 6; ++level)
        deep += QStringLiteral("/level %1 with a long name, to make the whole path long").arg(level);
    const QString names[] = {
        deep + QStringLiteral("/Caf\u00e9 \u00fcber \"quoted\" it's.txt"),
        QStringLiteral("  two leading blanks.txt"),
        QStringLiteral("two trailing blanks.txt  "),
        QStringLiteral("tab\there & #%;[]=~$.txt"),
        QStringLiteral("\u65e5\u672c\u8a9e \u00e6\u00f8\u00e5.txt"),
        QStringLiteral("back\\slash.txt"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = tree.AddFile(name, name.toUtf8());
        const UploadList list = TakeDrop(record, windows, {path});
        ASSERT_EQ(list.EntryCount(), 1);
        EXPECT_EQ(list.Entry(1), path);
        EXPECT_EQ(Contents(list.Entry(1)), name.toUtf8());
    }
    const QString deepFile = tree.Path(names[0]);
    EXPECT_GT(deepFile.size(), 300);

    const UploadList expanded = TakeDrop(record, windows, {tree.Path(QStringLiteral("deep"))});
    EXPECT_EQ(expanded.Paths().last(), deepFile);
    EXPECT_EQ(expanded.EntryCount(), 8); // deep, its six levels, the file
}

// Whatever brought a path, "." and ".." and doubled slashes go by the text alone: a link keeps its own
// name (a link to a file is sent under it), and "link/.." is the folder that holds the link.
TEST(TakeDrop, CleansEachPathByItsTextWithoutResolvingLinks)
{
    SessionRecord record;
    WidgetSessionWindows windows;
    TempTree tree;
    const QString real = tree.AddFile(QStringLiteral("real/x.bin"), "x");
    const QString docs = tree.AddFolder(QStringLiteral("Docs"));
    const QString inner = tree.AddFile(QStringLiteral("Docs/inner.txt"), "i");
    const QString link = tree.AddSymlink(QStringLiteral("link.bin"), real);
    const QString away = tree.AddFolder(QStringLiteral("away/deeper"));
    const QString folderLink = tree.AddSymlink(QStringLiteral("into"), away);
    const QString dotted = tree.Root() + QStringLiteral("/./real/../real//x.bin");
    const QString climbing
        = tree.Root() + QStringLiteral("/Docs/../../") + QFileInfo(tree.Root()).fileName() + QStringLiteral("/Docs/");
    const QString throughLink = folderLink + QStringLiteral("/../link.bin");

    const UploadList list
        = TakeDrop(record, windows, {dotted, climbing, tree.Root() + QStringLiteral("//link.bin"), throughLink});
    EXPECT_EQ(list.Paths(), (QStringList{real, docs, inner, link, link}));
    EXPECT_EQ(Contents(list.Entry(4)), "x");
    EXPECT_EQ(record.QueuedFileCount, 4);
    EXPECT_EQ(record.QueuedFolderCount, 1);
}

// Trimming "report.txt " would send the neighbouring file.
TEST(TakeDrop, DoesNotTrimAPathThatEndsInABlank)
{
    SessionRecord record;
    WidgetSessionWindows windows;
    TempTree tree;
    tree.AddFile(QStringLiteral("report.txt"), "the other file");
    const QString withBlank = tree.AddFile(QStringLiteral("report.txt "), "the dropped file");
    const UploadList list = TakeDrop(record, windows, {withBlank});
    ASSERT_EQ(list.EntryCount(), 1);
    EXPECT_EQ(list.Entry(1), withBlank);
    EXPECT_EQ(Contents(list.Entry(1)), "the dropped file");
}

TEST(TakeDrop, ResetsTheCountersAndTheLogButNotTheConnectCountdown)
{
    SessionRecord record;
    WidgetSessionWindows windows;
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("f"), "f");
    const QString folder = tree.AddFolder(QStringLiteral("D"));
    tree.AddFile(QStringLiteral("D/g"), "g");
    for (int drop = 0; drop < 2; ++drop) {
        SCOPED_TRACE(drop);
        record.UploadedFileCount = 5;
        record.QueuedFileCount = 6;
        record.UploadedByteTotal = qint64(1) << 40;
        record.QueuedFolderCount = 8;
        record.ConnectSecondsLeft = 17;
        record.QueuedByteTotal = 99;
        record.ReachedFileCount = 4;
        record.SentByteTotal = 98;
        record.AppendLogLine(QStringLiteral("from the last session"));
        TakeDrop(record, windows, {file, folder});
        EXPECT_EQ(record.UploadedFileCount, 0);
        EXPECT_EQ(record.QueuedFileCount, 2);
        EXPECT_EQ(record.UploadedByteTotal, 0);
        EXPECT_EQ(record.QueuedFolderCount, 1);
        EXPECT_EQ(record.QueuedByteTotal, 2);
        EXPECT_EQ(record.ReachedFileCount, 0);
        EXPECT_EQ(record.SentByteTotal, 0);
        EXPECT_EQ(record.ConnectSecondsLeft, 17);
        EXPECT_EQ(record.SessionLog, QString());
    }
}

// A hidden item dropped on purpose is sent; only hidden entries inside a dropped folder are left out.
// A dropped link to a folder stands for the folder.
TEST(TakeDrop, TakesHiddenItemsAndLinkedFoldersDroppedDirectly)
{
    SessionRecord record;
    WidgetSessionWindows windows;
    TempTree tree;
    const QString hiddenFile = tree.AddFile(QStringLiteral(".env"), "e");
    const QString hiddenFolder = tree.AddFolder(QStringLiteral(".config"));
    const QString inHidden = tree.AddFile(QStringLiteral(".config/app.ini"), "i");
    tree.AddFile(QStringLiteral("target/t"), "t");
    const QString link = tree.AddSymlink(QStringLiteral("link"), tree.Path(QStringLiteral("target")));

    const UploadList list = TakeDrop(record, windows, {hiddenFile, hiddenFolder, link});
    EXPECT_EQ(list.Paths(), (QStringList{hiddenFile, hiddenFolder, inHidden, link, link + QStringLiteral("/t")}));
    EXPECT_EQ(record.QueuedFolderCount, 2);
    EXPECT_EQ(record.QueuedFileCount, 3);
}

TEST(TakeDrop, PassesOverEmptyPaths)
{
    SessionRecord record;
    WidgetSessionWindows windows;
    TempTree tree;
    const QString file = tree.AddFile(QStringLiteral("f"));
    EXPECT_TRUE(TakeDrop(record, windows, {QString()}).IsEmpty());
    EXPECT_EQ(TakeDrop(record, windows, {QString(), file}).Paths(), QStringList{file});
    EXPECT_EQ(record.QueuedFileCount, 1);
}
