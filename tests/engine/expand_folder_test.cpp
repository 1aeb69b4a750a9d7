#include "engine/expand_folder.h"
#include "engine/leave_out_patterns.h"
#include "engine/take_drop.h"
#include "platform/unwind.h"
#include "session/session_record.h"
#include "support/listed_names.h"
#include "support/temp_tree.h"
#include "widget_session_windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QStringList Expanded(SessionRecord& record, SessionEvents& events, const QString& folder)
{
    record.FolderListing = QStringList{folder};
    ExpandFolder(record, events, folder);
    return record.FolderListing;
}

QStringList Expanded(SessionRecord& record, const QString& folder)
{
    WidgetSessionWindows windows;
    return Expanded(record, windows, folder);
}

qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}
} // namespace

// D holds the files a and b and the subfolders S (with s1) and T (with U, which holds u1), plus hidden
// entries that must be left out.
TEST(ExpandFolder, ListsSubfoldersThenFilesThenDescendsDepthFirst)
{
    SessionRecord record;
    TempTree tree;
    const QString d = tree.AddFolder(QStringLiteral("D"));
    tree.AddFile(QStringLiteral("D/a"), "a");
    tree.AddFile(QStringLiteral("D/b"), "b");
    tree.AddFile(QStringLiteral("D/S/s1"), "s1");
    tree.AddFile(QStringLiteral("D/T/U/u1"), "u1");
    tree.AddFile(QStringLiteral("D/.hidden"), "h");
    tree.AddFile(QStringLiteral("D/.hiddenfolder/inner"), "i");
    tree.AddFile(QStringLiteral("D/S/.profile"), "p");

    QStringList expected{d};
    const QStringList subfolders = InListedOrder(d, {QStringLiteral("S"), QStringLiteral("T")});
    for (const QString& name : subfolders)
        expected << d + QLatin1Char('/') + name;
    for (const QString& name : InListedOrder(d, {QStringLiteral("a"), QStringLiteral("b")}))
        expected << d + QLatin1Char('/') + name;
    for (const QString& name : subfolders) {
        if (name == QLatin1String("S"))
            expected << d + QStringLiteral("/S/s1");
        else
            expected << d + QStringLiteral("/T/U") << d + QStringLiteral("/T/U/u1");
    }

    record.QueuedFolderCount = 0;
    record.QueuedFileCount = 0;
    EXPECT_EQ(Expanded(record, d), expected);
    EXPECT_EQ(record.QueuedFolderCount, 3); // S, T, U: the dropped folder is the caller's to count
    EXPECT_EQ(record.QueuedFileCount, 4);
    EXPECT_EQ(Expanded(record, d), expected) << "a second run over the same tree keeps the order";
}

TEST(ExpandFolder, AFolderWithNothingVisibleAddsNothing)
{
    SessionRecord record;
    TempTree tree;
    const QString empty = tree.AddFolder(QStringLiteral("empty"));
    const QString onlyHidden = tree.AddFolder(QStringLiteral("onlyHidden"));
    tree.AddFile(QStringLiteral("onlyHidden/.a"));
    tree.AddFile(QStringLiteral("onlyHidden/.b/c"));
    for (const QString& folder : {empty, onlyHidden}) {
        SCOPED_TRACE(folder.toStdString());
        record.QueuedFolderCount = 0;
        record.QueuedFileCount = 0;
        EXPECT_EQ(Expanded(record, folder), QStringList{folder});
        EXPECT_EQ(record.QueuedFolderCount, 0);
        EXPECT_EQ(record.QueuedFileCount, 0);
    }
}

TEST(ExpandFolder, ExpandsEveryOneOfManySubfolders)
{
    SessionRecord record;
    TempTree tree;
    const QString d = tree.AddFolder(QStringLiteral("many"));
    for (int i = 0; i < 150; ++i)
        tree.AddFile(QStringLiteral("many/sub%1/f").arg(i, 3, 10, QLatin1Char('0')), "x");

    QStringList expected{d};
    const QStringList subfolders = ListedNames(d);
    ASSERT_EQ(subfolders.size(), 150);
    for (const QString& name : subfolders)
        expected << d + QLatin1Char('/') + name;
    for (const QString& name : subfolders)
        expected << d + QLatin1Char('/') + name + QStringLiteral("/f");

    record.QueuedFolderCount = 0;
    record.QueuedFileCount = 0;
    EXPECT_EQ(Expanded(record, d), expected);
    EXPECT_EQ(record.QueuedFolderCount, 150);
    EXPECT_EQ(record.QueuedFileCount, 150);
}

// Links to folders are never followed (a cycle ends, nothing outside the tree comes in), a link to a
// file is listed as that file, and a link whose target is gone is left out.
TEST(ExpandFolder, FollowsLinksToFilesButNotToFolders)
{
    SessionRecord record;
    TempTree tree;
    const QString d = tree.AddFolder(QStringLiteral("D"));
    const QString target = tree.AddFile(QStringLiteral("D/file.txt"), "bytes");
    tree.AddFile(QStringLiteral("D/real/r"), "r");
    tree.AddFile(QStringLiteral("elsewhere/secret"), "s");
    tree.AddSymlink(QStringLiteral("D/loop"), d);
    tree.AddSymlink(QStringLiteral("D/real/back"), QStringLiteral(".."));
    tree.AddSymlink(QStringLiteral("D/outside"), tree.Path(QStringLiteral("elsewhere")));
    tree.AddSymlink(QStringLiteral("D/tofile"), target);
    tree.AddSymlink(QStringLiteral("D/dangling"), tree.Path(QStringLiteral("D/missing")));

    QStringList expected{d, d + QStringLiteral("/real")};
    for (const QString& name : InListedOrder(d, {QStringLiteral("file.txt"), QStringLiteral("tofile")}))
        expected << d + QLatin1Char('/') + name;
    expected << d + QStringLiteral("/real/r");

    record.QueuedFolderCount = 0;
    record.QueuedFileCount = 0;
    EXPECT_EQ(Expanded(record, d), expected);
    EXPECT_EQ(record.QueuedFolderCount, 1);
    EXPECT_EQ(record.QueuedFileCount, 3);
}

// Reading a pipe would wait for a writer that never comes.
TEST(ExpandFolder, LeavesOutWhatIsNeitherFolderNorRegularFile)
{
    SessionRecord record;
    TempTree tree;
    const QString d = tree.AddFolder(QStringLiteral("D"));
    const QString file = tree.AddFile(QStringLiteral("D/plain"), "p");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.Path(QStringLiteral("D/pipe"))).constData(), 0600), 0);

    record.QueuedFileCount = 0;
    EXPECT_EQ(Expanded(record, d), (QStringList{d, file}));
    EXPECT_EQ(record.QueuedFileCount, 1);
}

TEST(ExpandFolder, AFolderThatIsGoneAddsNothing)
{
    SessionRecord record;
    TempTree tree;
    record.QueuedFolderCount = 0;
    record.QueuedFileCount = 0;
    const QString gone = tree.Path(QStringLiteral("gone"));
    EXPECT_EQ(Expanded(record, gone), QStringList{gone});
    EXPECT_EQ(record.QueuedFolderCount, 0);
    EXPECT_EQ(record.QueuedFileCount, 0);
}

TEST(ExpandFolder, AFolderWithoutReadPermissionIsListedButAddsNothing)
{
    SessionRecord record;
    TempTree tree;
    record.QueuedFolderCount = 0;
    record.QueuedFileCount = 0;
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not keep root out of a folder";
    const QString d = tree.AddFolder(QStringLiteral("D"));
    const QString locked = tree.AddFolder(QStringLiteral("D/locked"));
    tree.AddFile(QStringLiteral("D/locked/inside"));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    EXPECT_EQ(Expanded(record, d), (QStringList{d, locked}));
    EXPECT_EQ(record.QueuedFolderCount, 1);
    EXPECT_EQ(record.QueuedFileCount, 0);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The windows stay live while a tree is listed, and an abort requested meanwhile ends the listing.
TEST(ExpandFolder, LetsEventsRunAndStopsWhenTheSessionIsAbandoned)
{
    SessionRecord record;
    TempTree tree;
    const QString d = tree.AddFolder(QStringLiteral("D"));
    for (int i = 0; i < 20; ++i)
        tree.AddFile(QStringLiteral("D/sub/f%1").arg(i));
    bool handlerRan = false;
    QTimer::singleShot(0, [&] {
        handlerRan = true;
        MarkSessionAbandoned();
    });
    record.FolderListing = QStringList{d};
    WidgetSessionWindows windows;
    EXPECT_THROW(ExpandFolder(record, windows, d), SessionUnwind);
    EXPECT_TRUE(handlerRan);
    EXPECT_LT(record.FolderListing.size(), 22) << "the listing went on after the abort";
    ClearSessionAbandoned();
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer keeps freed memory in quarantine, and the events processed after every name
// allocate and free: resident memory grows by some 420 MiB here whatever the listing holds.
constexpr qint64 kExpansionMemoryBoundKiB = 768 * 1024;
#else
constexpr qint64 kExpansionMemoryBoundKiB = 128 * 1024;
#endif

// A folder of 100 000 files is listed whole, in seconds and in memory of the order of the paths
// themselves (about 140 bytes each as text). The figures are printed.
TEST(ExpandFolder, AFolderOfAHundredThousandFilesIsListedInReasonableTimeAndMemory)
{
    SessionRecord record;
    constexpr int kFiles = 100000;
    TempTree tree;
    const QString d = tree.AddFolder(QStringLiteral("wide"));
    const QByteArray prefix = QFile::encodeName(d) + "/file";
    for (int i = 0; i < kFiles; ++i) {
        const int descriptor = ::open((prefix + QByteArray::number(i)).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
    }
    record.QueuedFolderCount = 0;
    record.QueuedFileCount = 0;
    const qint64 rssBefore = ResidentKiB();
    QElapsedTimer clock;
    clock.start();
    const QStringList listing = Expanded(record, d);
    const qint64 ms = clock.elapsed();
    const qint64 rssGrowth = ResidentKiB() - rssBefore;
    std::printf("expanding %d files: %lld ms, resident memory grew %lld KiB\n", kFiles, static_cast<long long>(ms),
                static_cast<long long>(rssGrowth));
    ASSERT_EQ(listing.size(), kFiles + 1);
    EXPECT_EQ(record.QueuedFileCount, kFiles);
    EXPECT_EQ(record.QueuedFolderCount, 0);
    EXPECT_EQ(QSet<QString>(listing.begin() + 1, listing.end()).size(), kFiles);
    EXPECT_LT(ms, 30000);
    EXPECT_LT(rssGrowth, kExpansionMemoryBoundKiB);
    record.FolderListing.clear();
}

// A tree 200 levels deep is walked to its bottom: each level's folder in turn, then the one file at the
// bottom.
TEST(ExpandFolder, ATreeTwoHundredLevelsDeepIsWalkedToTheBottom)
{
    SessionRecord record;
    constexpr int kLevels = 200;
    TempTree tree;
    const QString d = tree.AddFolder(QStringLiteral("deep"));
    QStringList expected{d};
    QString path = d;
    for (int level = 0; level < kLevels; ++level) {
        path += QStringLiteral("/l%1").arg(level);
        expected << path;
    }
    ASSERT_TRUE(QDir().mkpath(path));
    tree.AddFile(path.mid(tree.Root().size() + 1) + QStringLiteral("/bottom.txt"), "bottom");
    expected << path + QStringLiteral("/bottom.txt");
    record.QueuedFolderCount = 0;
    record.QueuedFileCount = 0;
    EXPECT_EQ(Expanded(record, d), expected);
    EXPECT_EQ(record.QueuedFolderCount, kLevels);
    EXPECT_EQ(record.QueuedFileCount, 1);
}

// Names whose bytes are not UTF-8, made as the file system holds them. A file is listed and counted
// with U+FFFD in place of the bytes, so its turn gives it its note; a folder cannot be walked by any
// path and is noted at once, and so is a file whose decoded name names another entry, whose bytes would
// otherwise go in its place.
TEST(ExpandFolder, NamesThatAreNotUtf8AreCountedOrNotedNeverLeftOutSilently)
{
    SessionRecord record;
    TempTree tree;
    const QString d = tree.AddFolder(QStringLiteral("D"));
    const QString plain = tree.AddFile(QStringLiteral("D/plain.bin"), "p");
    const QString lookalike = tree.AddFile(QStringLiteral("D/x\ufffd.bin"), "the other file");
    const std::filesystem::path raw(QFile::encodeName(d).toStdString());
    std::ofstream(raw / "caf\xe9.bin") << "bytes";
    std::ofstream(raw / "x\xe9.bin") << "bytes";
    ASSERT_TRUE(std::filesystem::create_directory(raw / "fold\xe9r"));
    std::ofstream(raw / "fold\xe9r" / "inside.bin") << "bytes";
    // The temporary tree's own clean-up passes over names that are not UTF-8.
    const auto removeRawNames = qScopeGuard([&] {
        std::error_code ignored;
        std::filesystem::remove_all(raw, ignored);
    });

    record.QueuedFolderCount = 0;
    record.QueuedFileCount = 0;
    record.SessionLog.clear();
    WidgetSessionWindows windows;
    const QStringList listed = Expanded(record, windows, d);
    EXPECT_EQ(QSet<QString>(listed.cbegin(), listed.cend()),
              (QSet<QString>{d, plain, lookalike, d + QStringLiteral("/caf\ufffd.bin")}));
    EXPECT_EQ(listed.size(), 4);
    EXPECT_EQ(record.QueuedFileCount, 3);
    EXPECT_EQ(record.QueuedFolderCount, 0);
    const QString ending = QStringLiteral(" Name Is Not Valid UTF-8 - Not Uploaded\r\n");
    for (const QString& noted : {d + QStringLiteral("/fold\ufffdr"), lookalike}) {
        SCOPED_TRACE(noted.toStdString());
        EXPECT_EQ(record.SessionLog.count(QStringLiteral("\r\n\r\n*** Note: ") + noted + ending), 1);
    }
    EXPECT_EQ(record.SessionLog.count(QStringLiteral("*** Note: ")), 2);
    // The windows are told the same notes.
    EXPECT_EQ(windows.log.SessionLog, record.SessionLog);
}

// The user's patterns leave out files and folders by name anywhere below the dropped folder; a folder
// left out is not entered, hidden names stay out as ever, and what was left out is noted in order.
TEST(ExpandFolder, LeavesOutWhatThePatternsNameAndDoesNotEnterAFolderLeftOut)
{
    SessionRecord record;
    TempTree tree;
    const QString d = tree.AddFolder(QStringLiteral("D"));
    tree.AddFile(QStringLiteral("D/node_modules/lib/x.js"), "x");
    tree.AddFile(QStringLiteral("D/keep.txt"), "k");
    tree.AddFile(QStringLiteral("D/draft.tmp"), "t");
    tree.AddFile(QStringLiteral("D/S/notes~"), "n");
    tree.AddFile(QStringLiteral("D/S/Thumbs.db"), "t");
    tree.AddFile(QStringLiteral("D/S/s1.txt"), "s");
    tree.AddFile(QStringLiteral("D/S/.hidden.tmp"), "h");
    const LeaveOutPatterns patterns(QStringLiteral("node_modules *.tmp *~ Thumbs.db"));

    WidgetSessionWindows windows;
    QStringList leftOut;
    record.FolderListing = QStringList{d};
    ExpandFolder(record, windows, d, patterns, leftOut);

    EXPECT_EQ(
        record.FolderListing,
        QStringList({d, d + QStringLiteral("/S"), d + QStringLiteral("/keep.txt"), d + QStringLiteral("/S/s1.txt")}));
    EXPECT_EQ(record.QueuedFolderCount, 1);
    EXPECT_EQ(record.QueuedFileCount, 2);
    QStringList expectedLeftOut{d + QStringLiteral("/node_modules"), d + QStringLiteral("/draft.tmp")};
    for (const QString& name :
         InListedOrder(d + QStringLiteral("/S"), {QStringLiteral("notes~"), QStringLiteral("Thumbs.db")}))
        expectedLeftOut << d + QStringLiteral("/S/") + name;
    EXPECT_EQ(leftOut, expectedLeftOut) << "folders of a level before its files, levels in the order expanded";

    // Without patterns the same tree is listed whole but for the hidden name.
    SessionRecord whole;
    QStringList none;
    whole.FolderListing = QStringList{d};
    ExpandFolder(whole, windows, d, LeaveOutPatterns(), none);
    EXPECT_EQ(whole.QueuedFileCount, 6);
    EXPECT_TRUE(none.isEmpty());
}
