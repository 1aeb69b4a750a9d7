// A drop on the real main window, run by the real session against a real server: every entry mirrored
// below the start directory, the exact commands the server received, the files that arrived byte for
// byte, and the summary the status window shows.

#include "platform/command_line_files.h"
#include "session_drop_driver.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "support/listed_names.h"
#include "support/vsftpd_fixture.h"
#include "widgets/c_progress_bar.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

const QStringList kLogin{QStringLiteral("USER tester"), QStringLiteral("PASS secret")};
const QString kMaskedPort = QStringLiteral("PORT <this end of the control connection>");
const QString kShownCaption = QStringLiteral("Dropvane! - FTP Status");

// PORT's argument changes with every listener: it is checked here (the control connection's local
// address, then a port) and masked, so the rest of the dialogue can be compared exactly.
QStringList Masked(QStringList commands)
{
    static const QRegularExpression port(QStringLiteral("^PORT 127,0,0,1,(\\d{1,3}),(\\d{1,3})$"));
    for (QString& command : commands) {
        const QRegularExpressionMatch match = port.match(command);
        if (match.hasMatch() && match.captured(1).toInt() < 256 && match.captured(2).toInt() < 256
            && match.captured(1).toInt() * 256 + match.captured(2).toInt() > 0)
            command = kMaskedPort;
    }
    return commands;
}

// The commands a session must send, written entry by entry in the order the session takes them: a folder entry
// walks its remote path from the top and makes each missing level; a file entry probes its remote
// folder, walks it only when the probe misses, then sends the type, PORT and STOR. The server's
// folders are followed as the session makes them, by their cleaned path ("/pub//a" is "/pub/a" there).
class ExpectedDialogue
{
public:
    ExpectedDialogue(const QStringList& login, const QString& startdir, const QStringList& existing = {})
        : base(startdir == QLatin1String("/") ? QString() : startdir)
        , commands(login)
    {
        commands << QStringLiteral("CWD ") + startdir;
        for (const QString& folder : existing)
            made.insert(QDir::cleanPath(folder));
    }

    void Folder(const QString& localFolder) { Walk(base + localFolder); }

    void File(const QString& localFile, const QString& typeCommand)
    {
        const QString folder = base + localFile.section(QLatin1Char('/'), 0, -2);
        commands << QStringLiteral("CWD ") + folder;
        if (!Exists(folder))
            Walk(folder);
        commands << typeCommand << kMaskedPort << QStringLiteral("STOR ") + base + localFile;
    }

    // A file passed over at its turn with a note: only its folder's probe goes out, and the walk when
    // the probe misses.
    void Skipped(const QString& localFile)
    {
        const QString folder = base + localFile.section(QLatin1Char('/'), 0, -2);
        commands << QStringLiteral("CWD ") + folder;
        if (!Exists(folder))
            Walk(folder);
    }

    QStringList Commands() const { return commands + QStringList{QStringLiteral("QUIT")}; }

private:
    bool Exists(const QString& folder) const { return made.contains(QDir::cleanPath(folder)); }

    void Walk(const QString& path)
    {
        const QStringList pieces = path.split(QLatin1Char('/'));
        QString prefix;
        for (qsizetype k = 1; k < pieces.size(); ++k) {
            prefix += QLatin1Char('/') + pieces.at(k);
            commands << QStringLiteral("CWD ") + prefix;
            if (!Exists(prefix)) {
                commands << QStringLiteral("MKD ") + prefix;
                made.insert(QDir::cleanPath(prefix));
            }
        }
    }

    QString base;
    QStringList commands;
    QSet<QString> made;
};

// Text of the given size in lines ended by LF alone. Files that go in ASCII type hold such text: a
// server stores ASCII type in its own line ends, and pyftpdlib turns each CR LF into LF, so bytes with
// CR LF in them would not arrive as they were, through no fault of the client.
QByteArray TextBytes(qint64 size, quint32 seed)
{
    QByteArray text = PatternBytes(size, seed);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        text[i] = byte % 41 == 0 ? '\n' : static_cast<char>(' ' + byte % 95);
    }
    return text;
}

// A byte total as the summary writes it, from the same digits written with "," between the groups.
QString BytesTotal(const char* groupedWithCommas)
{
    return QString::fromLatin1(groupedWithCommas).replace(QLatin1Char(','), QLocale().groupSeparator())
        + QStringLiteral(" Bytes Total");
}

// The names in a folder exactly as the file system holds them, without any decoding.
QList<QByteArray> RawNames(const QString& folder)
{
    QList<QByteArray> names;
    if (DIR* listing = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(listing);
    }
    return names;
}

// Minimises the status window as soon as a session shows it, as a user may while the files go: in its
// showing, so that no step of the session comes between.
class MinimiseTheStatusWindow : public QObject
{
public:
    MinimiseTheStatusWindow() { qApp->installEventFilter(this); }
    ~MinimiseTheStatusWindow() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !minimised) {
            if (auto* statusWindow = qobject_cast<FTPStatus*>(watched)) {
                minimised = true;
                statusWindow->showMinimized();
            }
        }
        return false;
    }

private:
    bool minimised = false;
};

class SessionRunTest : public DropSessionTest
{
};

// A file and a folder with subfolders, as in the example of a drop: the file first, then the folder,
// its subfolders, its files, then the trees of its subfolders one after the other. Auto mode picks each
// type by the extension. The total is over a million, to show the grouping.
TEST_F(SessionRunTest, AFileAndAFolderTreeArriveMirroredBelowTheStartDirectoryByteForByte)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    ASSERT_TRUE(QDir(server.Root()).mkpath(QStringLiteral("pub")));
    FillEditor(server, QStringLiteral("/pub"));
    struct
    {
        const char* name;
        qint64 size;
        const char* type;
    } const files[] = {
        {"a.txt", 200000, "TYPE A"},    {"Docs/a.htm", 10000, "TYPE A"},        {"Docs/b.bin", 4096, "TYPE I"},
        {"Docs/S/s1.txt", 1, "TYPE A"}, {"Docs/T/U/u1.jpg", 1020470, "TYPE I"},
    };
    QMap<QString, QByteArray> bytes;
    QMap<QString, QString> types;
    quint32 seed = 1;
    for (const auto& file : files) {
        const bool ascii = qstrcmp(file.type, "TYPE A") == 0;
        const QString path = tree.AddFile(QString::fromLatin1(file.name),
                                          ascii ? TextBytes(file.size, seed) : PatternBytes(file.size, seed));
        ++seed;
        bytes.insert(path, FileBytes(path));
        types.insert(path, QString::fromLatin1(file.type));
    }
    const QString docs = tree.Path(QStringLiteral("Docs"));
    const QString a = tree.Path(QStringLiteral("a.txt"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{a, docs}});

    ExpectedDialogue expected(kLogin, QStringLiteral("/pub"), {QStringLiteral("/pub")});
    expected.File(a, types[a]);
    expected.Folder(docs);
    const QStringList subfolders = InListedOrder(docs, {QStringLiteral("S"), QStringLiteral("T")});
    for (const QString& name : subfolders)
        expected.Folder(docs + QLatin1Char('/') + name);
    for (const QString& name : InListedOrder(docs, {QStringLiteral("a.htm"), QStringLiteral("b.bin")}))
        expected.File(docs + QLatin1Char('/') + name, types[docs + QLatin1Char('/') + name]);
    for (const QString& name : subfolders) {
        if (name == QLatin1String("S")) {
            expected.File(docs + QStringLiteral("/S/s1.txt"), QStringLiteral("TYPE A"));
        } else {
            expected.Folder(docs + QStringLiteral("/T/U"));
            expected.File(docs + QStringLiteral("/T/U/u1.jpg"), QStringLiteral("TYPE I"));
        }
    }
    EXPECT_EQ(Masked(server.Commands()), expected.Commands());
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(FileBytes(server.Root() + QStringLiteral("/pub") + it.key()), it.value());
    }

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString());
    EXPECT_TRUE(seen[0].statusWindowShown);
    EXPECT_EQ(seen[0].status, QStringLiteral("5 Files Were Uploaded."));
    EXPECT_EQ(seen[0].currentFile, QStringLiteral("All Files Complete"));
    EXPECT_EQ(seen[0].bytesNow, BytesTotal("1,234,567"));
    EXPECT_EQ(seen[0].caption, kShownCaption);
    EXPECT_FALSE(seen[0].abortEnabled);
    EXPECT_TRUE(seen[0].closeEnabled);
    EXPECT_TRUE(seen[0].viewLogEnabled);
    EXPECT_FALSE(seen[0].socket1Active);
    EXPECT_FALSE(seen[0].socket2Active);
}

struct SummaryCase
{
    const char* name;
    int files;
    bool minimised;
    const char* status;
    const char* caption; // what the window's caption reads under the summary
    const char* total;
};

void PrintTo(const SummaryCase& row, std::ostream* out)
{
    *out << row.name;
}

class SessionSummaryTest : public DropSessionTest, public ::testing::WithParamInterface<SummaryCase>
{
};

// While the window is shown, the summary leaves its caption as the transfers left it.
const SummaryCase kSummaryCases[] = {
    {"OneFileShown", 1, false, "1 File Was Uploaded.", "Dropvane! - FTP Status", "400"},
    {"OneFileMinimised", 1, true, "1 File Was Uploaded.", "1 File Was Uploaded", "400"},
    {"ThreeFilesShown", 3, false, "3 Files Were Uploaded.", "Dropvane! - FTP Status", "1,200"},
    {"ThreeFilesMinimised", 3, true, "3 Files Were Uploaded.", "Transfer Complete", "1,200"},
};

TEST_P(SessionSummaryTest, TheStatusWindowShowsTheCountTheTotalAndTheCaptionForItsState)
{
    const SummaryCase& row = GetParam();
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    QStringList drop;
    for (int k = 0; k < row.files; ++k)
        drop << tree.AddFile(QStringLiteral("file%1.bin").arg(k), PatternBytes(400, k + 1));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    std::unique_ptr<MinimiseTheStatusWindow> minimise;
    if (row.minimised)
        minimise = std::make_unique<MinimiseTheStatusWindow>();

    const std::vector<AfterSession> seen = RunDrops({drop});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].statusWindowMinimized, row.minimised);
    EXPECT_EQ(seen[0].status, QString::fromLatin1(row.status));
    EXPECT_EQ(seen[0].caption, QString::fromLatin1(row.caption));
    EXPECT_EQ(seen[0].currentFile, QStringLiteral("All Files Complete"));
    EXPECT_EQ(seen[0].bytesNow, BytesTotal(row.total));
    for (const QString& path : drop)
        EXPECT_EQ(FileBytes(server.Root() + path), FileBytes(path)) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Summaries, SessionSummaryTest, ::testing::ValuesIn(kSummaryCases),
                         [](const ::testing::TestParamInfo<SummaryCase>& info) { return info.param.name; });

struct StartDirectoryCase
{
    const char* name;
    const char* startdir;
    const char* serverFolder; // made on the server beforehand; empty for none
    bool doubledSlash; // the remote paths hold "//"
};

void PrintTo(const StartDirectoryCase& row, std::ostream* out)
{
    *out << row.name;
}

class SessionStartDirectoryTest : public DropSessionTest, public ::testing::WithParamInterface<StartDirectoryCase>
{
};

// "/" alone adds no level, so no remote path begins with two slashes; a final slash is kept, and the
// server is asked for the doubled slash it gives.
const StartDirectoryCase kStartDirectoryCases[] = {
    {"Root", "/", "", false},
    {"Pub", "/pub", "/pub", false},
    {"PubWithFinalSlash", "/pub/", "/pub", true},
};

TEST_P(SessionStartDirectoryTest, EachEntryIsMirroredBelowTheStartDirectoryAsTyped)
{
    const StartDirectoryCase& row = GetParam();
    const QString startdir = QString::fromLatin1(row.startdir);
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    QStringList existing;
    if (*row.serverFolder) {
        existing << QString::fromLatin1(row.serverFolder);
        ASSERT_TRUE(QDir(server.Root()).mkpath(existing.first().mid(1)));
    }
    FillEditor(server, startdir);
    const QString file = tree.AddFile(QStringLiteral("x.txt"), TextBytes(5000, 1));
    const QString site = tree.AddFolder(QStringLiteral("site"));
    const QString page = tree.AddFile(QStringLiteral("site/index.htm"), TextBytes(3000, 2));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{file, site}});

    ExpectedDialogue expected(kLogin, startdir, existing);
    expected.File(file, QStringLiteral("TYPE A"));
    expected.Folder(site);
    expected.File(page, QStringLiteral("TYPE A"));
    const QStringList commands = server.Commands();
    EXPECT_EQ(Masked(commands), expected.Commands());
    const QString base = startdir == QLatin1String("/") ? QString() : startdir;
    EXPECT_TRUE(commands.contains(QStringLiteral("STOR ") + base + file));
    EXPECT_EQ(!commands.filter(QStringLiteral("//")).isEmpty(), row.doubledSlash);
    for (const QString& path : {file, page}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(FileBytes(QDir::cleanPath(server.Root() + base + path)), FileBytes(path));
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(seen[0].bytesNow, BytesTotal("8,000"));
}

INSTANTIATE_TEST_SUITE_P(StartDirectories, SessionStartDirectoryTest, ::testing::ValuesIn(kStartDirectoryCases),
                         [](const ::testing::TestParamInfo<StartDirectoryCase>& info) { return info.param.name; });

// The remote directory is made, nothing is stored, and the session ends through its teardown; what it
// made stays on the server.
TEST_F(SessionRunTest, AnEmptyFolderMakesItsRemoteDirectoryAndEndsWithNoFilesTransferred)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    ASSERT_TRUE(QDir(server.Root()).mkpath(QStringLiteral("pub")));
    FillEditor(server, QStringLiteral("/pub"));
    const QString empty = tree.AddFolder(QStringLiteral("empty"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{empty}});

    ExpectedDialogue expected(kLogin, QStringLiteral("/pub"), {QStringLiteral("/pub")});
    expected.Folder(empty);
    EXPECT_EQ(Masked(server.Commands()), expected.Commands());
    EXPECT_TRUE(QFileInfo(server.Root() + QStringLiteral("/pub") + empty).isDir());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QStringLiteral("No files were transferred!"));
    EXPECT_FALSE(seen[0].statusWindowLoaded);
    EXPECT_TRUE(seen[0].log.endsWith(QStringLiteral("\r\nQUIT\r\n221 Goodbye.") + kClosingLines))
        << seen[0].log.toStdString();
}

// Names go to the server as they are on the disk, in UTF-8, with no character dropped or changed: a
// dropped folder and a dropped file with such names, letters from several scripts, and an accent
// written as a combining mark (kept so, not composed).
TEST_F(SessionRunTest, NamesWithAccentsAndOtherLettersArriveByteForByteInUtf8)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    const QString folderName = QStringLiteral(u"F\u00eate \u00e0 Z\u00fcrich");
    const QStringList names{
        QStringLiteral(u"na\u00efve caf\u00e9.txt"),
        QStringLiteral(u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.bin"),
        QStringLiteral(u"\u65e5\u672c\u8a9e/\u30d5\u30a1\u30a4\u30eb.jpg"),
        QStringLiteral(u"Cafe\u0301 \u0141\u00f3d\u017a.htm"),
    };
    const QString folder = tree.AddFolder(folderName);
    QStringList localFiles;
    quint32 seed = 1;
    for (const QString& name : names)
        localFiles << tree.AddFile(folderName + QLatin1Char('/') + name, TextBytes(2000, seed++));
    const QString dropped = tree.AddFile(QStringLiteral(u"\u00c6r\u00f8-\u00df.txt"), TextBytes(100, seed));
    localFiles << dropped;
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{folder, dropped}});

    QSet<QString> stores;
    for (const QString& command : server.Commands()) {
        if (command.startsWith(QLatin1String("STOR ")))
            stores.insert(command);
    }
    QSet<QString> expectedStores;
    for (const QString& path : localFiles) {
        SCOPED_TRACE(path.toStdString());
        expectedStores.insert(QStringLiteral("STOR ") + path);
        const QString stored = server.Root() + path;
        EXPECT_EQ(FileBytes(stored), FileBytes(path));
        EXPECT_TRUE(RawNames(QFileInfo(stored).path()).contains(QFileInfo(path).fileName().toUtf8()));
    }
    EXPECT_EQ(stores, expectedStores);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].status, QStringLiteral("5 Files Were Uploaded."));
}

bool HoldsDotLevel(const QString& command)
{
    const QStringList levels = command.section(QLatin1Char(' '), 1).split(QLatin1Char('/'));
    return levels.contains(QStringLiteral(".")) || levels.contains(QStringLiteral(".."));
}

// A name as the file system holds it, bytes that need not be UTF-8: a file with these bytes.
void WriteRawFile(const QByteArray& path, const QByteArray& bytes)
{
    std::ofstream out(std::filesystem::path(path.toStdString()), std::ios::binary);
    out.write(bytes.constData(), bytes.size());
}

// A file named on the command line through ".." and doubled slashes is stored where its cleaned path
// says, below the start directory: the path climbs above the root and back, and no MKD or STOR holds a
// "." or ".." level.
TEST_F(SessionRunTest, APathWithDotLevelsIsStoredWhereItsCleanedPathSays)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    ASSERT_TRUE(QDir(server.Root()).mkpath(QStringLiteral("pub")));
    FillEditor(server, QStringLiteral("/pub"));
    const QString file = tree.AddFile(QStringLiteral("x.bin"), PatternBytes(3000, 7));
    const QString sub = tree.AddFolder(QStringLiteral("sub"));
    QString climbing = tree.Root();
    for (qsizetype k = 0; k <= std::max<qsizetype>(2, tree.Root().count(QLatin1Char('/'))); ++k)
        climbing += QStringLiteral("/..");
    const QStringList arguments{QStringLiteral("dropvane"), climbing + tree.Root() + QStringLiteral("/x.bin"),
                                QStringLiteral(".././/sub/../x.bin")};
    const QStringList files = CommandLineFiles(arguments, sub);
    ASSERT_EQ(files, (QStringList{file, file}));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);

    // Dropped as the command line names them: the drop cleans them too.
    const std::vector<AfterSession> seen = RunDrops({files, arguments.mid(1).first(1)});

    ExpectedDialogue expected(kLogin, QStringLiteral("/pub"), {QStringLiteral("/pub")});
    expected.File(file, QStringLiteral("TYPE I"));
    expected.File(file, QStringLiteral("TYPE I"));
    ExpectedDialogue again(kLogin, QStringLiteral("/pub"),
                           {QStringLiteral("/pub"), QStringLiteral("/pub") + tree.Root()});
    again.File(file, QStringLiteral("TYPE I"));
    const QStringList commands = server.Commands();
    EXPECT_EQ(Masked(commands), expected.Commands() + again.Commands());
    for (const QString& command : commands) {
        SCOPED_TRACE(command.toStdString());
        EXPECT_FALSE(HoldsDotLevel(command));
    }
    EXPECT_EQ(FileBytes(server.Root() + QStringLiteral("/pub") + file), FileBytes(file));
    EXPECT_EQ(RawNames(server.Root()), QList<QByteArray>{"pub"});
    // The plan in the confirmation's details shows the cleaned paths.
    for (const SeenDialog& dialog : answerer.Seen()) {
        EXPECT_TRUE(dialog.detailedText.contains(QStringLiteral("File: ") + file));
        EXPECT_TRUE(dialog.detailedText.contains(QStringLiteral("stored as /pub") + file));
        EXPECT_FALSE(dialog.detailedText.contains(QLatin1String("/."))) << dialog.detailedText.toStdString();
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(seen[1].status, QStringLiteral("1 File Was Uploaded."));
}

// Every file of a dropped folder is accounted for. A file whose name is not UTF-8 is counted in the
// confirmation and gets its note at its turn; one whose name holds a line break is passed over before
// TYPE and PORT with its note. A folder whose name holds a line break is made nowhere and its files
// each get their note; a folder whose name is not UTF-8 cannot be walked and gets its note. The notes
// show each path on one line.
TEST_F(SessionRunTest, EveryFileOfADroppedFolderIsStoredOrNoted)
{
    FtpServerFixture server;
    ASSERT_TRUE(Started(server));
    ASSERT_TRUE(QDir(server.Root()).mkpath(QStringLiteral("pub")));
    FillEditor(server, QStringLiteral("/pub"));
    const QString drop = tree.AddFolder(QStringLiteral("Drop"));
    const QString good = tree.AddFile(QStringLiteral("Drop/good.bin"), PatternBytes(2000, 1));
    const QString twoLines = tree.AddFile(QStringLiteral("Drop/two\nlines.bin"), PatternBytes(100, 2));
    tree.AddFile(QStringLiteral("Drop/Sub\r\nFolder/inner.bin"), PatternBytes(100, 3));
    const QByteArray dropBytes = QFile::encodeName(drop);
    // The temporary tree's own clean-up passes over names that are not UTF-8.
    const auto removeRawNames = qScopeGuard([&] {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(dropBytes.toStdString()), ignored);
    });
    WriteRawFile(dropBytes + "/caf\xe9.bin", PatternBytes(100, 4));
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::path((dropBytes + "/fold\xe9r").toStdString())));
    WriteRawFile(dropBytes + "/fold\xe9r/hidden away.bin", PatternBytes(100, 5));
    const QString notUtf8 = drop + QStringLiteral("/caf\ufffd.bin");
    const QString notUtf8Folder = drop + QStringLiteral("/fold\ufffdr");
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{drop}});

    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_EQ(answerer.Seen().first().text.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Upload 4 Files, 2 Directories"));
    ExpectedDialogue expected(kLogin, QStringLiteral("/pub"), {QStringLiteral("/pub")});
    expected.Folder(drop);
    for (const QByteArray& raw : RawNames(drop)) {
        if (raw == "good.bin")
            expected.File(good, QStringLiteral("TYPE I"));
        else if (raw == "caf\xe9.bin")
            expected.Skipped(notUtf8);
        else if (raw == "two\nlines.bin")
            expected.Skipped(twoLines);
    }
    EXPECT_EQ(Masked(server.Commands()), expected.Commands());
    EXPECT_EQ(FileBytes(server.Root() + QStringLiteral("/pub") + good), FileBytes(good));

    const QString& log = seen.at(0).log;
    const QString lineBreak = QStringLiteral(" Name Holds A Line Break - Not Uploaded\r\n");
    const QString notValid = QStringLiteral(" Name Is Not Valid UTF-8 - Not Uploaded\r\n");
    for (const QString& note : {drop + QStringLiteral("/two\u240alines.bin") + lineBreak,
                                drop + QStringLiteral("/Sub\u240d\u240aFolder") + lineBreak,
                                drop + QStringLiteral("/Sub\u240d\u240aFolder/inner.bin") + lineBreak,
                                notUtf8 + notValid, notUtf8Folder + notValid}) {
        SCOPED_TRACE(note.toStdString());
        EXPECT_EQ(log.count(QStringLiteral("\r\n\r\n*** Note: ") + note), 1);
    }
    EXPECT_FALSE(log.contains(QLatin1String("Command not sent")));
    // Every line break of the log is a CR LF that the program wrote: none came from a name.
    EXPECT_EQ(log.count(QLatin1Char('\n')), log.count(QStringLiteral("\r\n")));
    EXPECT_EQ(log.count(QLatin1Char('\r')), log.count(QStringLiteral("\r\n")));
    EXPECT_EQ(seen[0].status, QStringLiteral("1 File Was Uploaded."));
    EXPECT_EQ(seen[0].bytesNow, BytesTotal("2,000"));
}

// Large enough that the system's buffers on both ends fill long before the end. Sparse, with marks at
// both ends, so that a file sent in part or with misplaced bytes shows.
constexpr qint64 kLargeFileBytes = 64 * 1024 * 1024;

QByteArray Sha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// The abandoned upload's file stays open until the next upload closes it; the next drop's first upload
// is that same file, sent whole.
TEST_F(SessionRunTest, AfterAnAbortInMidFileTheNextDropUploadsItsFilesWhole)
{
    FtpServerFixture stalling(FtpServerOptions().StallData());
    FtpServerFixture working;
    ASSERT_TRUE(Started(stalling));
    ASSERT_TRUE(Started(working));
    FillEditor(stalling);
    const QString large = tree.AddMarkedSparseFile(QStringLiteral("large.bin"), kLargeFileBytes);
    const QString small = tree.AddFile(QStringLiteral("after.txt"), TextBytes(10000, 1));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);
    answerer.Press(QMessageBox::Yes);
    AbortWhenTheSendStalls abort;
    qint64 msFromAbortToLoop = -1;

    const std::vector<AfterSession> seen = RunDrops({{large}, {large, small}}, [&](int k) {
        if (k != 0)
            return;
        if (abort.sinceAbort.isValid())
            msFromAbortToLoop = abort.sinceAbort.elapsed();
        if (FTPError* errorWindow = LoadedErrorWindow())
            QTest::mouseClick(errorWindow->cmdOK, Qt::LeftButton);
        window->editor.port->setText(working.PortText());
    });

    ASSERT_EQ(seen.size(), 2u);
    ASSERT_TRUE(abort.sinceAbort.isValid()) << "the send never came to wait";
    EXPECT_GT(abort.barWhenAborted, 1);
    EXPECT_LT(abort.barWhenAborted, kLargeFileBytes);
    EXPECT_GE(msFromAbortToLoop, 0);
    EXPECT_LT(msFromAbortToLoop, 2000);
    // The one file on the wire is named with about how much of it went.
    EXPECT_TRUE(IsAbortLeavingPartial(seen[0].errorMessage, {large}, QStringLiteral("67.1 MB")));
    EXPECT_TRUE(seen[0].log.endsWith(kClosingLines)) << seen[0].log.right(300).toStdString();
    EXPECT_FALSE(seen[0].statusWindowLoaded);
    EXPECT_FALSE(seen[0].socket1Active);
    EXPECT_FALSE(seen[0].socket2Active);
    EXPECT_EQ(stalling.Commands().filter(QStringLiteral("STOR ")), QStringList{"STOR " + large});

    ExpectedDialogue expected(kLogin, QStringLiteral("/"));
    expected.File(large, QStringLiteral("TYPE I"));
    expected.File(small, QStringLiteral("TYPE A"));
    EXPECT_EQ(Masked(working.Commands()), expected.Commands());
    EXPECT_EQ(QFileInfo(working.Root() + large).size(), kLargeFileBytes);
    EXPECT_EQ(Sha256(working.Root() + large), Sha256(large));
    EXPECT_EQ(FileBytes(working.Root() + small), FileBytes(small));
    EXPECT_EQ(seen[1].errorMessage, QString());
    EXPECT_EQ(seen[1].status, QStringLiteral("2 Files Were Uploaded."));
    EXPECT_EQ(seen[1].bytesNow, BytesTotal("67,118,864"));
}

// The same road against vsftpd, a server of another make: a file and a folder with a subfolder.
TEST_F(SessionRunTest, ADropOfASmallTreeArrivesByteForByteOnVsftpd)
{
    const QString why = VsftpdFixture::Unavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    VsftpdFixture server;
    ASSERT_TRUE(Started(server));
    FillEditor(server);
    const QString file = tree.AddFile(QStringLiteral("notes.txt"), TextBytes(9000, 1));
    const QString site = tree.AddFolder(QStringLiteral("site"));
    const QString page = tree.AddFile(QStringLiteral("site/index.htm"), TextBytes(4096, 2));
    const QString picture = tree.AddFile(QStringLiteral("site/img/logo.png"), PatternBytes(12345, 3));
    const QString img = tree.Path(QStringLiteral("site/img"));
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    const std::vector<AfterSession> seen = RunDrops({{file, site}});

    ExpectedDialogue expected({"USER " + server.User(), QStringLiteral("PASS <password>")}, QStringLiteral("/"));
    expected.File(file, QStringLiteral("TYPE A"));
    expected.Folder(site);
    expected.Folder(img);
    expected.File(page, QStringLiteral("TYPE A"));
    expected.File(picture, QStringLiteral("TYPE I"));
    EXPECT_EQ(Masked(server.Commands()), expected.Commands());
    for (const QString& path : {file, page, picture}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(FileBytes(server.Root() + path), FileBytes(path));
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString());
    EXPECT_EQ(seen[0].status, QStringLiteral("3 Files Were Uploaded."));
    EXPECT_EQ(seen[0].bytesNow, BytesTotal("25,441"));
}

} // namespace
