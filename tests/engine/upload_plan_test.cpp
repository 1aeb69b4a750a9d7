// The plan shown before an upload: every entry with the remote path the session gives it, and the
// remote folders it makes where missing, as plain text.

#include "engine/upload_plan.h"
#include "support/qt_printers.h"

#include <QSet>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace {

struct Entry
{
    const char* path;
    bool folder;
};

struct PlanCase
{
    const char* name;
    const char* startDirectory;
    std::vector<Entry> entries;
    std::vector<const char*> lines;
};

void PrintTo(const PlanCase& row, std::ostream* out)
{
    *out << row.name;
}

const char* const kHeadOfFolders
    = "Remote folders to be made if missing (which of them exist is found out once connected):";

// A file and a folder dropped in that order, the folder holding the files a.htm and b.bin and the
// subfolders S (with s1.txt) and T (with U, which holds u1.jpg), listed as the expansion lists them.
const std::vector<Entry> kExampleDrop = {
    {"/home/ann/a.txt", false},         {"/home/ann/Docs", true},        {"/home/ann/Docs/S", true},
    {"/home/ann/Docs/T", true},         {"/home/ann/Docs/a.htm", false}, {"/home/ann/Docs/b.bin", false},
    {"/home/ann/Docs/S/s1.txt", false}, {"/home/ann/Docs/T/U", true},    {"/home/ann/Docs/T/U/u1.jpg", false},
};

const PlanCase kPlanCases[] = {
    {"ExampleDropBelowPub",
     "/pub",
     kExampleDrop,
     {"5 Files, 4 Directories, in the order they go. Nothing has been sent yet.",
      "",
      "File: /home/ann/a.txt",
      "    stored as /pub/home/ann/a.txt",
      "Folder: /home/ann/Docs",
      "    remote folder /pub/home/ann/Docs",
      "Folder: /home/ann/Docs/S",
      "    remote folder /pub/home/ann/Docs/S",
      "Folder: /home/ann/Docs/T",
      "    remote folder /pub/home/ann/Docs/T",
      "File: /home/ann/Docs/a.htm",
      "    stored as /pub/home/ann/Docs/a.htm",
      "File: /home/ann/Docs/b.bin",
      "    stored as /pub/home/ann/Docs/b.bin",
      "File: /home/ann/Docs/S/s1.txt",
      "    stored as /pub/home/ann/Docs/S/s1.txt",
      "Folder: /home/ann/Docs/T/U",
      "    remote folder /pub/home/ann/Docs/T/U",
      "File: /home/ann/Docs/T/U/u1.jpg",
      "    stored as /pub/home/ann/Docs/T/U/u1.jpg",
      "",
      kHeadOfFolders,
      "/pub/home",
      "/pub/home/ann",
      "/pub/home/ann/Docs",
      "/pub/home/ann/Docs/S",
      "/pub/home/ann/Docs/T",
      "/pub/home/ann/Docs/T/U"}},
    {"OneFileEveryLevelMirrored",
     "/pub",
     {{"/home/ann/site/index.htm", false}},
     {"1 File, in the order they go. Nothing has been sent yet.", "", "File: /home/ann/site/index.htm",
      "    stored as /pub/home/ann/site/index.htm", "", kHeadOfFolders, "/pub/home", "/pub/home/ann",
      "/pub/home/ann/site"}},
    // "/" alone adds no level: no remote path begins with two slashes.
    {"StartDirectoryRoot",
     "/",
     {{"/home/ann/a.txt", false},
      {"/home/ann/Docs", true},
      {"/home/ann/Docs/S", true},
      {"/home/ann/Docs/S/s1.txt", false}},
     {"2 Files, 2 Directories, in the order they go. Nothing has been sent yet.", "", "File: /home/ann/a.txt",
      "    stored as /home/ann/a.txt", "Folder: /home/ann/Docs", "    remote folder /home/ann/Docs",
      "Folder: /home/ann/Docs/S", "    remote folder /home/ann/Docs/S", "File: /home/ann/Docs/S/s1.txt",
      "    stored as /home/ann/Docs/S/s1.txt", "", kHeadOfFolders, "/home", "/home/ann", "/home/ann/Docs",
      "/home/ann/Docs/S"}},
    // A final slash is kept as typed, and the server is asked for the doubled slash it gives.
    {"StartDirectoryWithFinalSlash",
     "/pub/",
     {{"/home/ann/a.txt", false}, {"/home/ann/Docs", true}},
     {"1 File, 1 Directory, in the order they go. Nothing has been sent yet.", "", "File: /home/ann/a.txt",
      "    stored as /pub//home/ann/a.txt", "Folder: /home/ann/Docs", "    remote folder /pub//home/ann/Docs", "",
      kHeadOfFolders, "/pub//home", "/pub//home/ann", "/pub//home/ann/Docs"}},
    // Names are shown whole: blanks at either end stay, letters beyond ASCII are not touched.
    {"BlanksAndLettersBeyondAscii",
     "/pub",
     {{"/home/Zoë/ two  blanks .txt ", false},
      {"/home/Zoë/Café menus", true},
      {"/home/Zoë/Café menus/Crème brûlée.txt", false}},
     {"2 Files, 1 Directory, in the order they go. Nothing has been sent yet.", "",
      "File: /home/Zoë/ two  blanks .txt ", "    stored as /pub/home/Zoë/ two  blanks .txt ",
      "Folder: /home/Zoë/Café menus", "    remote folder /pub/home/Zoë/Café menus",
      "File: /home/Zoë/Café menus/Crème brûlée.txt", "    stored as /pub/home/Zoë/Café menus/Crème brûlée.txt", "",
      kHeadOfFolders, "/pub/home", "/pub/home/Zoë", "/pub/home/Zoë/Café menus"}},
    // A line feed or tab in a name is shown as its symbol, so the name cannot pass for a line of its own.
    {"ControlCharactersShownAsSymbols",
     "/pub",
     {{"/tmp/one\nFile: passwd\t.txt", false}},
     {"1 File, in the order they go. Nothing has been sent yet.", "", "File: /tmp/one\u240aFile: passwd\u2409.txt",
      "    stored as /pub/tmp/one\u240aFile: passwd\u2409.txt", "", kHeadOfFolders, "/pub/tmp"}},
    // A folder whose name holds a line break is made nowhere: no command can name it.
    {"ALineBreakFolderIsMadeNowhere",
     "/pub",
     {{"/tmp/a\r\nb", true}, {"/tmp/a\r\nb/x.txt", false}},
     {"1 File, 1 Directory, in the order they go. Nothing has been sent yet.", "", "Folder: /tmp/a\u240d\u240ab",
      "    remote folder /pub/tmp/a\u240d\u240ab", "File: /tmp/a\u240d\u240ab/x.txt",
      "    stored as /pub/tmp/a\u240d\u240ab/x.txt", "", kHeadOfFolders, "/pub/tmp"}},
    {"SeparatorsAndOtherControlsReplaced",
     "/",
     {{"/tmp/a\u2028b\u2029c\u0085d\x7f.txt", false}},
     {"1 File, in the order they go. Nothing has been sent yet.", "", "File: /tmp/a\ufffdb\ufffdc\ufffdd\u2421.txt",
      "    stored as /tmp/a\ufffdb\ufffdc\ufffdd\u2421.txt", "", kHeadOfFolders, "/tmp"}},
    // A file at the root goes straight into the start directory, which the session has entered already.
    {"FileAtTheRoot",
     "/pub",
     {{"/x.txt", false}},
     {"1 File, in the order they go. Nothing has been sent yet.", "", "File: /x.txt", "    stored as /pub/x.txt", "",
      "No remote folder to be made: everything goes into the start directory."}},
    {"OneEmptyFolder",
     "/",
     {{"/srv/empty", true}},
     {"0 Files, 1 Directory, in the order they go. Nothing has been sent yet.", "", "Folder: /srv/empty",
      "    remote folder /srv/empty", "", kHeadOfFolders, "/srv", "/srv/empty"}},
};

class UploadPlanTextTest : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(UploadPlanTextTest, ListsEveryEntryWithItsRemotePathAndTheFoldersToBeMade)
{
    const PlanCase& row = GetParam();
    UploadList list;
    QSet<QString> folders;
    for (const Entry& entry : row.entries) {
        list.Append(QString::fromUtf8(entry.path));
        if (entry.folder)
            folders.insert(QString::fromUtf8(entry.path));
    }
    const UploadPlan plan = PlanUpload(list, QString::fromUtf8(row.startDirectory),
                                       [&](const QString& path) { return folders.contains(path); });

    QStringList expected;
    for (const char* line : row.lines)
        expected << QString::fromUtf8(line);
    EXPECT_EQ(UploadPlanText(plan).split(QStringLiteral("\r\n")), expected);
    // Nothing but CR LF ends a line.
    EXPECT_FALSE(UploadPlanText(plan).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')));

    ASSERT_EQ(plan.entries.size(), list.EntryCount());
    for (qsizetype k = 0; k < plan.entries.size(); ++k) {
        EXPECT_EQ(plan.entries.at(k).localPath, list.Entry(k + 1));
        EXPECT_EQ(plan.entries.at(k).folder, folders.contains(list.Entry(k + 1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, UploadPlanTextTest, ::testing::ValuesIn(kPlanCases),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

// What the expansion left out by the user's name patterns is listed after the folders, and only then.
TEST(UploadPlanLeftOut, ListsWhatWasLeftOutAfterTheFoldersToBeMade)
{
    UploadList list;
    list.Append(QStringLiteral("/home/ann/site"));
    list.Append(QStringLiteral("/home/ann/site/index.htm"));
    list.AppendLeftOut({QStringLiteral("/home/ann/site/node_modules"), QStringLiteral("/home/ann/site/draft.tmp"),
                        QStringLiteral("/home/ann/site/line\nbreak~")});
    const UploadPlan plan = PlanUpload(list, QStringLiteral("/pub"),
                                       [](const QString& path) { return path == QLatin1String("/home/ann/site"); });

    EXPECT_EQ(plan.leftOut, list.LeftOut());
    EXPECT_EQ(
        UploadPlanText(plan).split(QStringLiteral("\r\n")),
        QStringList({"1 File, 1 Directory, in the order they go. Nothing has been sent yet.", "",
                     "Folder: /home/ann/site", "    remote folder /pub/home/ann/site", "File: /home/ann/site/index.htm",
                     "    stored as /pub/home/ann/site/index.htm", "", kHeadOfFolders, "/pub/home", "/pub/home/ann",
                     "/pub/home/ann/site", "",
                     "Left out, their names matching the options' Leave out patterns:", "/home/ann/site/node_modules",
                     "/home/ann/site/draft.tmp", QString::fromUtf8("/home/ann/site/line\u240abreak~")}));
}

} // namespace
