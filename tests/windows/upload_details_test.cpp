// The confirmation box's details on the real main window: the prompt as it was, "Show Details…" with
// the plan of the drop, and a session that then stores every file at exactly the remote path the plan
// named, on a real server.

#include "engine/upload_plan.h"
#include "platform/unwind.h"
#include "session_drop_driver.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/listed_names.h"
#include "support/qt_printers.h"
#include "windows/details_message_box.h"
#include "windows/form_session_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEvent>
#include <QMap>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>

namespace {

const QString kStoredAs = QStringLiteral("    stored as ");
const QString kRemoteFolder = QStringLiteral("    remote folder ");
const QString kHeadOfFolders
    = QStringLiteral("Remote folders to be made if missing (which of them exist is found out once connected):");

// What the shown details say, read back from their lines.
struct ShownPlan
{
    QMap<QString, QString> storedAs; // local file -> remote path
    QStringList entryFolders;
    QStringList foldersToMake;
};

ShownPlan Read(const QString& details)
{
    ShownPlan plan;
    const QStringList lines = details.split(QLatin1Char('\n'));
    bool inFolders = false;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines.at(k);
        if (inFolders) {
            plan.foldersToMake << line;
        } else if (line == kHeadOfFolders) {
            inFolders = true;
        } else if (line.startsWith(kStoredAs) && k > 0 && lines.at(k - 1).startsWith(QLatin1String("File: "))) {
            plan.storedAs.insert(lines.at(k - 1).mid(6), line.mid(kStoredAs.size()));
        } else if (line.startsWith(kRemoteFolder)) {
            plan.entryFolders << line.mid(kRemoteFolder.size());
        }
    }
    return plan;
}

// The server's tree below its root: folders and files apart, as paths from the root.
struct ServerTree
{
    QSet<QString> folders;
    QSet<QString> files;
};

ServerTree TreeBelow(const QString& root)
{
    ServerTree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        (it.fileInfo().isDir() ? tree.folders : tree.files).insert(path.mid(root.size()));
    }
    return tree;
}

// How the server names what the session asked for: it takes "/pub//a" as "/pub/a".
QSet<QString> AsTheServerHoldsThem(const QStringList& paths)
{
    QSet<QString> held;
    for (const QString& path : paths)
        held.insert(QDir::cleanPath(path));
    return held;
}

// The levels of a local folder below the root, mirrored under the base: "/pub/tmp", "/pub/tmp/x".
QStringList MirroredLevels(const QString& base, const QString& localFolder)
{
    QStringList levels;
    QString prefix = base;
    for (const QString& piece : localFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + piece;
        levels << prefix;
    }
    return levels;
}

class UploadDetailsTest : public DropSessionTest
{
protected:
    // The example drop: the file a.txt, then the folder Docs with the files a.htm and b.bin and the
    // subfolders S (with s1.txt) and T (with U, which holds u1.jpg).
    QStringList MakeExampleDrop()
    {
        const QString a = tree.AddFile(QStringLiteral("a.txt"), PatternBytes(300, 1));
        tree.AddFile(QStringLiteral("Docs/a.htm"), PatternBytes(200, 2));
        tree.AddFile(QStringLiteral("Docs/b.bin"), PatternBytes(100, 3));
        tree.AddFile(QStringLiteral("Docs/S/s1.txt"), PatternBytes(10, 4));
        tree.AddFile(QStringLiteral("Docs/T/U/u1.jpg"), PatternBytes(1000, 5));
        return {a, tree.Path(QStringLiteral("Docs"))};
    }
};

TEST_F(UploadDetailsTest, TheExampleDropShowsItsPlanBehindShowDetailsAndIsStoredExactlyAsListed)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    ASSERT_TRUE(QDir(server.Root()).mkpath(QStringLiteral("pub")));
    FillEditor(server, QStringLiteral("/pub"));
    const QStringList drop = MakeExampleDrop();
    DialogAnswerer answerer;
    answerer.ShowDetailsAndPress(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({drop});

    ASSERT_EQ(answerer.Seen().size(), 1);
    const SeenDialog& box = answerer.Seen().first();
    EXPECT_EQ(box.title, QStringLiteral("Confirm This Upload..."));
    EXPECT_EQ(box.iconKind, QStringLiteral("question"));
    EXPECT_EQ(QSet<QString>(box.buttons.cbegin(), box.buttons.cend()),
              (QSet<QString>{"Yes", "No", QStringLiteral("Show Details\u2026")}));
    // The prompt is the one the box always showed.
    EXPECT_EQ(box.text.split(QLatin1Char('\n')),
              QStringList({
                  "Upload 5 Files, 4 Directories",
                  "Using Server Description: ",
                  "",
                  "Home page",
                  "",
                  "Host: 127.0.0.1",
                  "Port #: " + server.PortText(),
                  "Username: tester",
                  "Transfer Type: Auto Mode",
                  "Server Path: /pub",
              }));
    EXPECT_EQ(box.detailsButtonTexts,
              QStringList({QStringLiteral("Show Details\u2026"), QStringLiteral("Hide Details\u2026"),
                           QStringLiteral("Show Details\u2026")}));

    // The plan, entry by entry in the order the drop and the expansion give, every path mirrored below
    // /pub; names inside a folder come in the order the file system lists them.
    const QString docs = drop.at(1);
    const QString pub = QStringLiteral("/pub");
    QStringList lines{QStringLiteral("5 Files, 4 Directories, in the order they go. Nothing has been sent yet."),
                      QString()};
    const auto file = [&](const QString& path) { lines << "File: " + path << kStoredAs + pub + path; };
    const auto folder = [&](const QString& path) { lines << "Folder: " + path << kRemoteFolder + pub + path; };
    file(drop.at(0));
    folder(docs);
    const QStringList subfolders = InListedOrder(docs, {QStringLiteral("S"), QStringLiteral("T")});
    for (const QString& name : subfolders)
        folder(docs + QLatin1Char('/') + name);
    for (const QString& name : InListedOrder(docs, {QStringLiteral("a.htm"), QStringLiteral("b.bin")}))
        file(docs + QLatin1Char('/') + name);
    for (const QString& name : subfolders) {
        if (name == QLatin1String("S")) {
            file(docs + QStringLiteral("/S/s1.txt"));
        } else {
            folder(docs + QStringLiteral("/T/U"));
            file(docs + QStringLiteral("/T/U/u1.jpg"));
        }
    }
    lines << QString() << kHeadOfFolders << MirroredLevels(pub, docs);
    for (const QString& name : subfolders)
        lines << pub + docs + QLatin1Char('/') + name;
    lines << pub + docs + QStringLiteral("/T/U");
    EXPECT_EQ(box.detailedText.split(QLatin1Char('\n')), lines);
    // What the opened details showed is that text, whole; its first line fits the area without
    // scrolling, and counts in the box's own words.
    EXPECT_EQ(box.shownDetails, box.detailedText);
    EXPECT_GT(box.shownDetailsLineWidth, 0);
    EXPECT_LE(box.shownDetailsLineWidth, box.shownDetailsTextWidth);
    EXPECT_TRUE(box.detailedText.startsWith(box.text.section(QLatin1Char('\n'), 0, 0).mid(7) + QStringLiteral(", ")));

    // The server holds the start directory, the folders of the plan and the files at the paths it named.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("5 Files Were Uploaded."));
    const ShownPlan plan = Read(box.shownDetails);
    const ServerTree held = TreeBelow(server.Root());
    EXPECT_EQ(held.folders, AsTheServerHoldsThem(plan.foldersToMake + QStringList{pub}));
    EXPECT_EQ(held.files, AsTheServerHoldsThem(plan.storedAs.values()));
    EXPECT_TRUE(AsTheServerHoldsThem(plan.foldersToMake).contains(AsTheServerHoldsThem(plan.entryFolders)));
    for (auto it = plan.storedAs.cbegin(); it != plan.storedAs.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(FileBytes(server.Root() + it.value()), FileBytes(it.key()));
    }
}

struct StartDirectoryCase
{
    const char* name;
    const char* startdir;
    const char* serverFolder; // made on the server beforehand; empty for none
};

void PrintTo(const StartDirectoryCase& row, std::ostream* out)
{
    *out << row.name;
}

class UploadDetailsStartDirectoryTest : public UploadDetailsTest,
                                        public ::testing::WithParamInterface<StartDirectoryCase>
{
};

const StartDirectoryCase kStartDirectoryCases[] = {
    {"Root", "/", ""},
    {"Pub", "/pub", "/pub"},
    {"PubWithFinalSlash", "/pub/", "/pub"},
};

// Whatever the start directory, and with blanks and letters beyond ASCII in the names, the files are
// where the details said and the server holds no folder the details did not name.
TEST_P(UploadDetailsStartDirectoryTest, TheServerHoldsExactlyWhatTheDetailsListed)
{
    const StartDirectoryCase& row = GetParam();
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    QStringList existing;
    if (*row.serverFolder) {
        existing << QString::fromLatin1(row.serverFolder);
        ASSERT_TRUE(QDir(server.Root()).mkpath(existing.first().mid(1)));
    }
    FillEditor(server, QString::fromLatin1(row.startdir));
    QStringList drop = MakeExampleDrop();
    const QString menus = tree.AddFolder(QStringLiteral(u"Caf\u00e9 menus"));
    tree.AddFile(QStringLiteral(u"Caf\u00e9 menus/Cr\u00e8me br\u00fbl\u00e9e.txt"), PatternBytes(50, 6));
    tree.AddFile(QStringLiteral(u"Caf\u00e9 menus/\u65e5\u672c\u8a9e/two  blanks.bin"), PatternBytes(60, 7));
    drop << menus << tree.AddFile(QStringLiteral(u"Z\u00fcrich notes.txt"), PatternBytes(70, 8));
    DialogAnswerer answerer;
    answerer.ShowDetailsAndPress(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({drop});

    ASSERT_EQ(answerer.Seen().size(), 1);
    const ShownPlan plan = Read(answerer.Seen().first().shownDetails);
    ASSERT_EQ(plan.storedAs.size(), 8);
    const ServerTree held = TreeBelow(server.Root());
    EXPECT_EQ(held.folders, AsTheServerHoldsThem(plan.foldersToMake + existing));
    EXPECT_EQ(held.files, AsTheServerHoldsThem(plan.storedAs.values()));
    for (auto it = plan.storedAs.cbegin(); it != plan.storedAs.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(FileBytes(QDir::cleanPath(server.Root() + it.value())), FileBytes(it.key()));
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("8 Files Were Uploaded."));
}

INSTANTIATE_TEST_SUITE_P(StartDirectories, UploadDetailsStartDirectoryTest, ::testing::ValuesIn(kStartDirectoryCases),
                         [](const ::testing::TestParamInfo<StartDirectoryCase>& info) { return info.param.name; });

// Answering No sends nothing: the plan was made without the server.
TEST_F(UploadDetailsTest, NoAfterTheDetailsSendsNothing)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server, QStringLiteral("/"));
    const QStringList drop = MakeExampleDrop();
    DialogAnswerer answerer;
    answerer.ShowDetailsAndPress(QMessageBox::No);

    const std::vector<AfterSession> seen = RunDrops({drop});

    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_FALSE(answerer.Seen().first().shownDetails.isEmpty());
    EXPECT_EQ(server.Commands(), QStringList());
    EXPECT_TRUE(TreeBelow(server.Root()).folders.isEmpty());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QStringLiteral("You chose not to transfer any files."));
}

// The details of 100 000 files: built once, shown in the box, and the box goes on answering events
// while they are opened and closed.
TEST_F(UploadDetailsTest, TheDetailsOfAHundredThousandFilesKeepTheBoxResponsive)
{
    constexpr int kFolders = 1000;
    constexpr int kFilesPerFolder = 100;
    UploadList list;
    QSet<QString> folders;
    for (int f = 0; f < kFolders; ++f) {
        const QString folder = QStringLiteral("/home/ann/photos/album %1").arg(f);
        list.Append(folder);
        folders.insert(folder);
        for (int k = 0; k < kFilesPerFolder; ++k)
            list.Append(folder + QStringLiteral("/picture %1.jpg").arg(k));
    }
    QElapsedTimer clock;
    clock.start();
    const QString details = UploadPlanText(
        PlanUpload(list, QStringLiteral("/pub"), [&](const QString& path) { return folders.contains(path); }));
    const qint64 buildMs = clock.elapsed();

    // The longest time the event loop went without running this timer while the box was up.
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const bool boxUp = QApplication::activeModalWidget() != nullptr;
        if (boxUp && sinceTick.isValid())
            longestGapMs = std::max(longestGapMs, sinceTick.elapsed());
        if (boxUp)
            sinceTick.start();
        else
            sinceTick.invalidate();
    });
    ticks.start();
    DialogAnswerer answerer;
    answerer.ShowDetailsAndPress(QMessageBox::No);
    clock.start();
    const bool confirmed = FormSessionWindows().ConfirmUpload(QStringLiteral("Upload 100000 Files"), details);
    const qint64 boxMs = clock.elapsed();

    EXPECT_FALSE(confirmed);
    ASSERT_EQ(answerer.Seen().size(), 1);
    const SeenDialog& box = answerer.Seen().first();
    EXPECT_EQ(box.text, QStringLiteral("Upload 100000 Files"));
    EXPECT_EQ(box.shownDetails.size(), QString(details).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size());
    EXPECT_TRUE(box.shownDetails.endsWith(QStringLiteral("/pub/home/ann/photos/album 999")));
    std::printf("plan text %lld ms, box %lld ms, longest gap while shown %lld ms\n", static_cast<long long>(buildMs),
                static_cast<long long>(boxMs), static_cast<long long>(longestGapMs));
    EXPECT_LT(buildMs, 5000);
    EXPECT_LT(longestGapMs, 2000);
}

// Details many times longer than what goes into the box at once arrive whole, exactly as given: lines
// ended by CR LF, characters beyond the first plane. An exit asked for while they go in ends the
// confirmation before the box opens, with an answer that is not Yes.
TEST_F(UploadDetailsTest, LongDetailsGoInWholeAndAnExitMeanwhileOpensNoBox)
{
    QString details;
    for (int k = 0; k < 20000; ++k)
        details += QStringLiteral(
                       u"\r\nFile: /home/ann/\U0001F600 smile %1.jpg\r\n    stored as /pub/\U0001F600 smile %1.jpg")
                       .arg(k);
    const QString shown = QString(details).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    {
        DialogAnswerer answerer;
        answerer.Press(QMessageBox::Yes);
        EXPECT_TRUE(FormSessionWindows().ConfirmUpload(QStringLiteral("Upload 20000 Files"), details));
        ASSERT_EQ(answerer.Seen().size(), 1);
        EXPECT_EQ(answerer.Seen().first().detailedText, shown);
    }
    {
        // Nothing planned: a box that opened would fail the case.
        DialogAnswerer answerer;
        QTimer::singleShot(0, [] { MarkProgramExit(); });
        EXPECT_FALSE(FormSessionWindows().ConfirmUpload(QStringLiteral("Upload 20000 Files"), details));
        EXPECT_TRUE(answerer.Seen().isEmpty());
    }
}

// Qt names the details button again in its own words when the language changes; the box keeps its own.
TEST(DetailsMessageBox, KeepsTheButtonsTextThroughAChangeOfLanguage)
{
    DetailsMessageBox box(QMessageBox::Question, QStringLiteral("Title"), QStringLiteral("Text"),
                          QMessageBox::Yes | QMessageBox::No);
    box.SetDetails(QStringLiteral("the details"));
    QAbstractButton* details = nullptr;
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            details = button;
    }
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->text(), QStringLiteral("Show Details\u2026"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&box, &change);
    EXPECT_EQ(details->text(), QStringLiteral("Show Details\u2026"));
    EXPECT_EQ(box.detailedText(), QStringLiteral("the details"));
}

// No details, no button: the box is the plain question.
TEST(DetailsMessageBox, EmptyDetailsAddNoButton)
{
    DetailsMessageBox box(QMessageBox::Question, QStringLiteral("Title"), QStringLiteral("Text"),
                          QMessageBox::Yes | QMessageBox::No);
    box.SetDetails(QString());
    EXPECT_EQ(box.buttons().size(), 2);
    EXPECT_EQ(box.detailedText(), QString());
}

} // namespace
