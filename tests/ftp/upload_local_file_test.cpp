#include "ftp/upload_file.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A Unix domain socket bound at a path in the tree, as a program leaves one behind.
class BoundUnixSocket
{
public:
    explicit BoundUnixSocket(const QString& path)
    {
        descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (descriptor < 0 || name.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
            return;
        std::memcpy(address.sun_path, name.constData(), name.size());
        bound = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~BoundUnixSocket()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    bool bound = false;

private:
    int descriptor = -1;
};

// An entry of the upload list that cannot be sent as it stands when its turn comes.
struct SkipCase
{
    const char* name;
    // Makes the entry in the tree and gives its path as the upload list holds it; empty when this
    // machine cannot make it.
    std::function<QString(TempTree&)> make;
    std::function<QString()> noteEnding;
};

// Names the case in test lists and failure messages.
void PrintTo(const SkipCase& param, std::ostream* out)
{
    *out << param.name;
}

class UploadSkipTest : public UploadFileTest, public ::testing::WithParamInterface<SkipCase>
{
};

TEST_P(UploadSkipTest, TheFileIsSkippedWithANoteAndTheSessionGoesOn)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    std::unique_ptr<BoundUnixSocket> socketFile;
    QString local;
    if (std::string(GetParam().name) == "socket") {
        local = tree.Path(QStringLiteral("listening.sock"));
        socketFile = std::make_unique<BoundUnixSocket>(local);
        if (!socketFile->bound)
            GTEST_SKIP() << "cannot bind a Unix socket here";
    } else {
        local = GetParam().make(tree);
    }
    if (local.isEmpty())
        GTEST_SKIP() << "cannot make this entry here";
    record.LogDialogue = false;
    record.SessionLog.clear();
    EXPECT_FALSE(UploadFile(client, local, QStringLiteral("/entry")));
    EXPECT_EQ(record.SessionLog, FileNote(local, GetParam().noteEnding()));
    EXPECT_TRUE(CommandsAfterLogin(server).isEmpty());
    EXPECT_EQ(events.Steps.count(QStringLiteral("SessionTornDown")), 0);
    EXPECT_EQ(record.UploadedFileCount, 0);
    EXPECT_EQ(record.UploadedByteTotal, 0);

    record.LogDialogue = true;
    const QString next = tree.AddFile(QStringLiteral("next.bin"), PatternBytes(100));
    EXPECT_TRUE(UploadFile(client, next, QStringLiteral("/next.bin")));
    EXPECT_EQ(StoredBytes(server, QStringLiteral("next.bin")), PatternBytes(100));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UploadSkipTest,
    ::testing::Values(
        SkipCase{"vanished", [](TempTree& tree) { return tree.Path(QStringLiteral("gone.bin")); },
                 [] { return QStringLiteral(" Not Found - Not Uploaded"); }},
        SkipCase{"fifo",
                 [](TempTree& tree) {
                     const QString path = tree.Path(QStringLiteral("pipe"));
                     return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
                 },
                 [] { return QStringLiteral(" Not A Plain File - Not Uploaded"); }},
        SkipCase{"socket", nullptr, [] { return QStringLiteral(" Not A Plain File - Not Uploaded"); }},
        SkipCase{"device", [](TempTree&) { return QStringLiteral("/dev/null"); },
                 [] { return QStringLiteral(" Not A Plain File - Not Uploaded"); }},
        SkipCase{"folder", [](TempTree& tree) { return tree.AddFolder(QStringLiteral("folder.txt")); },
                 [] { return QStringLiteral(" Not A Plain File - Not Uploaded"); }},
        SkipCase{"link_loop",
                 [](TempTree& tree) {
                     tree.AddSymlink(QStringLiteral("loop.a"), tree.Path(QStringLiteral("loop.b")));
                     return tree.AddSymlink(QStringLiteral("loop.b"), tree.Path(QStringLiteral("loop.a")));
                 },
                 [] { return QStringLiteral(" Cannot Be Read (Too many levels of symbolic links) - Not Uploaded"); }},
        SkipCase{"no_read_permission",
                 [](TempTree& tree) {
                     // The superuser reads whatever the permissions say.
                     if (::geteuid() == 0)
                         return QString();
                     const QString path = tree.AddFile(QStringLiteral("locked.bin"), "secret");
                     QFile::setPermissions(path, QFileDevice::WriteOwner);
                     return path;
                 },
                 [] { return QStringLiteral(" Cannot Be Read (Permission denied) - Not Uploaded"); }},
        // A dropped name whose bytes are not UTF-8 reaches the program with the replacement character
        // in their place, and that path names no file.
        SkipCase{"name_not_utf8",
                 [](TempTree& tree) {
                     const QByteArray raw = QFile::encodeName(tree.Root()) + "/caf\xe9.txt";
                     const int descriptor = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
                     if (descriptor < 0)
                         return QString();
                     const bool written = ::write(descriptor, "bytes", 5) == 5;
                     ::close(descriptor);
                     return written ? QString::fromUtf8(raw) : QString();
                 },
                 [] { return QStringLiteral(" Name Is Not Valid UTF-8 - Not Uploaded"); }}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

// The descriptor limit is the one failure of an open that the superuser meets too.
TEST_F(UploadFileTest, AFileThatCannotBeOpenedIsSkippedWithTheSystemsReason)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QString local = tree.AddFile(QStringLiteral("plenty.bin"), PatternBytes(100));
    record.SessionLog.clear();
    rlimit saved = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const bool stored = UploadFile(client, local, QStringLiteral("/plenty.bin"));
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(stored);
    EXPECT_EQ(record.SessionLog, FileNote(local, " Cannot Be Read (Too many open files) - Not Uploaded"));
    EXPECT_TRUE(CommandsAfterLogin(server).isEmpty());
    EXPECT_EQ(record.UploadedFileCount, 0);
}

TEST_F(UploadFileTest, AFileThatShrinksWhileItIsSentEndsTheSessionAndIsNotCounted)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QString local = tree.AddFile(QStringLiteral("shrinking.bin"), PatternBytes(1024 * 1024));
    // Cut short once two blocks are out; the upload reads on into what is no longer there.
    events.onBarValue = [&](qint64 sent) {
        if (sent == 8192)
            QFile::resize(local, 8192);
    };
    EXPECT_THROW(UploadFile(client, local, QStringLiteral("/shrinking.bin")), SessionUnwind);
    EXPECT_EQ(events.errorMessage,
              QStringLiteral("The file ended before all of its bytes were read: it became shorter "
                             "while it was being sent."));
    EXPECT_TRUE(record.SessionLog.endsWith(QLatin1String("\r\nTransfer aborted\r\nConnection terminated")));
    EXPECT_EQ(record.UploadedFileCount, 0);
    EXPECT_EQ(record.UploadedByteTotal, 0);
    EXPECT_FALSE(client.Data().Active());
}

// A file that grows while it is sent goes as the size said when its upload began: the bytes written
// later are not sent, and the file counts as uploaded with that size.
TEST_F(UploadFileTest, AFileThatGrowsWhileItIsSentGoesAsItsSizeSaid)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QByteArray original = PatternBytes(1024 * 1024, 3);
    const QString local = tree.AddFile(QStringLiteral("growing.bin"), original);
    bool grown = false;
    events.onBarValue = [&](qint64 sent) {
        if (sent != 8192 || grown)
            return;
        QFile file(local);
        grown = file.open(QIODevice::Append) && file.write(PatternBytes(300 * 1024, 4)) == 300 * 1024;
    };
    EXPECT_TRUE(UploadFile(client, local, QStringLiteral("/growing.bin")));
    EXPECT_TRUE(grown);
    EXPECT_EQ(QFileInfo(local).size(), original.size() + 300 * 1024);
    EXPECT_EQ(StoredBytes(server, QStringLiteral("growing.bin")), original);
    EXPECT_EQ(record.UploadedFileCount, 1);
    EXPECT_EQ(record.UploadedByteTotal, original.size());
}

// A line break in a name would end the STOR line early and let the rest of the name run as a command.
// The file is passed over before TYPE and PORT, with a note whose path shows the break as its symbol,
// so the log's line stays whole.
TEST_F(UploadFileTest, ANameWithALineBreakIsSkippedBeforeAnyCommandWithItsNote)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const struct
    {
        QString name;
        QString shown;
    } cases[] = {
        {QStringLiteral("evil\r\nDELE keep.txt"), QStringLiteral("evil\u240d\u240aDELE keep.txt")},
        {QStringLiteral("two\nlines.txt"), QStringLiteral("two\u240alines.txt")},
        {QStringLiteral("carriage\rreturn.bin"), QStringLiteral("carriage\u240dreturn.bin")},
    };
    // Each file leaves the queued total as it is passed over.
    record.QueuedByteTotal = 300;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.shown.toStdString());
        const QString local = tree.AddFile(row.name, PatternBytes(100));
        record.SessionLog.clear();
        EXPECT_FALSE(UploadFile(client, local, "/" + row.name, 100));
        EXPECT_EQ(record.SessionLog,
                  FileNote(tree.Path(row.shown), QStringLiteral(" Name Holds A Line Break - Not Uploaded")));
        EXPECT_TRUE(CommandsAfterLogin(server).isEmpty());
        EXPECT_FALSE(client.Data().Active());
    }
    EXPECT_EQ(events.Steps.count(QStringLiteral("SessionTornDown")), 0);
    EXPECT_EQ(record.UploadedFileCount, 0);
    EXPECT_EQ(record.QueuedByteTotal, 0);
    EXPECT_EQ(Exchange(client, QStringLiteral("NOOP")), 200);
}

// Names go to the server as UTF-8, byte for byte as the file system holds them: composed and
// decomposed accents stay as they are.
TEST_F(UploadFileTest, NamesOutsideAsciiArriveByteForByte)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    const QStringList names{QStringLiteral("Grüße ñandú 日本語.txt"), QStringLiteral("Cafe\u0301 decomposed.bin"),
                            QStringLiteral("Ωμέγα €.dat")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = PatternBytes(3000, static_cast<quint32>(name.size()));
        const QString local = tree.AddFile(name, bytes);
        EXPECT_TRUE(UploadFile(client, local, "/" + name));
        EXPECT_EQ(server.Commands().last(), "STOR /" + name);
        EXPECT_EQ(StoredBytes(server, name), bytes);
    }
    QList<QByteArray> stored;
    for (const QString& entry : QDir(server.Root()).entryList(QDir::Files, QDir::Name))
        stored << QFile::encodeName(entry);
    QList<QByteArray> expected;
    for (const QString& name : names)
        expected << name.toUtf8();
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(record.UploadedFileCount, 3);
}

} // namespace
