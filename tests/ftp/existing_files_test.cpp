// Files already on the server, temporary names and modification times, against a real pyftpdlib: what
// the profile's rule does with the server's copy (skipped, resumed or stored over), the exact commands
// the server receives, the notes in the log and the server's files byte for byte.

#include "ftp/remote_file_texts.h"
#include "ftp/server_feature_exchange.h"
#include "ftp/upload_file.h"
#include "support/ftp_server_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "upload_test_support.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>

namespace {

constexpr qint64 kFileBytes = 10000;
constexpr qint64 kHeldBytes = 6000;
const QString kRemote = QStringLiteral("/sample.bin");
const QString kPartial = QStringLiteral("/sample.bin.dvpart");
// When the local file last changed; the server's copies are a hundred seconds either side of it.
const QDateTime kLocalTime = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC);

// What the server holds before the upload.
struct HeldCopy
{
    enum class Bytes
    {
        None,
        Same, // the local file's bytes
        Start, // its first kHeldBytes
        Other, // other bytes of the same size
    };
    Bytes bytes = Bytes::None;
    qint64 secondsAfterLocal = 100; // negative: older than the local file
    QString name = QStringLiteral("sample.bin");
};

struct ExistingCase
{
    const char* name;
    FtpServerOptions server;
    RemoteFileHandling handling;
    HeldCopy held;
    // The commands after the login, each PORT without its argument.
    QStringList commands;
    bool stored = true;
    QString fileNote; // the file's note ending; empty for none
    QString sessionNote; // a note of the session's own; empty for none
};

void PrintTo(const ExistingCase& c, std::ostream* out)
{
    *out << c.name;
}

void SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// A file of the server's that no upload touches, so that its folder's listing is never empty.
void HoldOtherFile(const FtpServerFixture& server)
{
    QFile file(server.Root() + QStringLiteral("/other.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("other");
}

QString SessionNote(const QString& text)
{
    return QStringLiteral("\r\n\r\n*** Note: ") + text + QStringLiteral("\r\n");
}

class ExistingFilesTest : public UploadFileTest, public ::testing::WithParamInterface<ExistingCase>
{
protected:
    void Hold(const FtpServerFixture& server, const HeldCopy& held, const QByteArray& bytes)
    {
        if (held.bytes == HeldCopy::Bytes::None)
            return;
        QByteArray content = bytes;
        if (held.bytes == HeldCopy::Bytes::Start)
            content = bytes.left(kHeldBytes);
        else if (held.bytes == HeldCopy::Bytes::Other)
            content = PatternBytes(bytes.size(), 99);
        const QString path = server.Root() + QLatin1Char('/') + held.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        SetModified(path, kLocalTime.addSecs(held.secondsAfterLocal));
    }
};

TEST_P(ExistingFilesTest, TheRuleDecidesWhatTheServerGets)
{
    const ExistingCase& c = GetParam();
    FtpServerFixture server(c.server);
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    config.fileHandling = c.handling;
    const QByteArray bytes = PatternBytes(kFileBytes);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), bytes);
    SetModified(local, kLocalTime);
    Hold(server, c.held, bytes);
    const QByteArray before = StoredBytes(server, QStringLiteral("sample.bin"));
    record.QueuedFileCount = 1;

    ExchangeServerFeatures(client);
    const bool stored = UploadFile(client, local, kRemote);

    EXPECT_EQ(CommandsAfterLogin(server), c.commands);
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(record.UploadedFileCount, c.stored ? 1 : 0);
    EXPECT_EQ(StoredBytes(server, QStringLiteral("sample.bin")), c.stored ? bytes : before);
    if (c.stored && c.handling.temporaryNames) {
        EXPECT_FALSE(QFileInfo::exists(server.Root() + kPartial));
    }
    if (c.fileNote.isEmpty()) {
        EXPECT_FALSE(record.SessionLog.contains(QStringLiteral("*** Note: ") + local))
            << record.SessionLog.toStdString();
    } else {
        EXPECT_TRUE(record.SessionLog.endsWith(FileNote(local, c.fileNote))) << record.SessionLog.toStdString();
    }
    if (!c.sessionNote.isEmpty()) {
        EXPECT_EQ(record.SessionLog.count(SessionNote(c.sessionNote)), 1) << record.SessionLog.toStdString();
    }
    EXPECT_EQ(record.AlreadyThereCount, c.fileNote == AlreadyThereNoteEnding() ? 1 : 0);
}

const QStringList kFeatOnly{QStringLiteral("FEAT"), QStringLiteral("OPTS UTF8 ON")};
const QStringList kTypeI{QStringLiteral("TYPE I")};
// The features, then the file's type: the start of every dialogue that asks file by file.
const QStringList kFeat = kFeatOnly + kTypeI;
const QStringList kListing{QStringLiteral("PORT"), QStringLiteral("MLSD /")};
const QStringList kSizeAndTime{QStringLiteral("SIZE /sample.bin"), QStringLiteral("MDTM /sample.bin")};
const QStringList kStore{QStringLiteral("PORT"), QStringLiteral("STOR /sample.bin")};
const QStringList kResume{QStringLiteral("PORT"), QStringLiteral("REST 6000"), QStringLiteral("STOR /sample.bin")};
const QStringList kRename{QStringLiteral("RNFR /sample.bin.dvpart"), QStringLiteral("RNTO /sample.bin")};

constexpr RemoteFileHandling kSkipSame{ExistingFiles::SkipSame, false, false};
constexpr RemoteFileHandling kResumeRule{ExistingFiles::Resume, false, false};

ExistingCase Row(const char* name, FtpServerOptions server, RemoteFileHandling handling, HeldCopy held,
                 QStringList commands, bool stored = true, QString fileNote = {}, QString sessionNote = {})
{
    return {name,
            std::move(server),
            handling,
            std::move(held),
            std::move(commands),
            stored,
            std::move(fileNote),
            std::move(sessionNote)};
}

HeldCopy Held(HeldCopy::Bytes bytes, qint64 secondsAfterLocal = 100, const char* name = "sample.bin")
{
    return {bytes, secondsAfterLocal, QLatin1String(name)};
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ExistingFilesTest,
    ::testing::Values(
        Row("the same file, found in the folder's listing, is skipped", {}, kSkipSame, Held(HeldCopy::Bytes::Same),
            kFeatOnly + kListing, false, AlreadyThereNoteEnding()),
        Row("the same file, found by SIZE and MDTM, is skipped", FtpServerOptions().NoMlst(), kSkipSame,
            Held(HeldCopy::Bytes::Same), kFeat + kSizeAndTime, false, AlreadyThereNoteEnding()),
        Row("a copy stored as the local file changed is the same", {}, kSkipSame, Held(HeldCopy::Bytes::Same, 0),
            kFeatOnly + kListing, false, AlreadyThereNoteEnding()),
        Row("an older copy of the same size is stored over", {}, kSkipSame, Held(HeldCopy::Bytes::Other, -100),
            kFeatOnly + kListing + kTypeI + kStore),
        Row("a copy of another size is stored over", {}, kSkipSame, Held(HeldCopy::Bytes::Start),
            kFeatOnly + kListing + kTypeI + kStore),
        Row("no copy: stored, asked by SIZE only", FtpServerOptions().NoMlst(), kSkipSame, {},
            kFeat + QStringList{QStringLiteral("SIZE /sample.bin")} + kStore),
        Row("a server without times skips nothing and says so once",
            FtpServerOptions().NoMlst().Reply(QStringLiteral("MDTM"), QStringLiteral("502 No MDTM.")), kSkipSame,
            Held(HeldCopy::Bytes::Same), kFeat + kSizeAndTime + kStore, true, {}, NoTimesNote()),
        Row("a shorter copy is resumed with REST", {}, kResumeRule, Held(HeldCopy::Bytes::Start),
            kFeatOnly + kListing + kTypeI + kResume),
        Row("a shorter copy where REST is refused is resumed with APPE", FtpServerOptions().NoMlst().RefuseRest(),
            kResumeRule, Held(HeldCopy::Bytes::Start),
            kFeat + kSizeAndTime
                + QStringList{QStringLiteral("PORT"), QStringLiteral("REST 6000"), QStringLiteral("APPE /sample.bin")}),
        Row("a shorter copy where REST and APPE are refused gets the whole file",
            FtpServerOptions().RefuseRest().NoAppe(), kResumeRule, Held(HeldCopy::Bytes::Start),
            kFeatOnly + kListing + kTypeI
                + QStringList{QStringLiteral("PORT"), QStringLiteral("REST 6000"), QStringLiteral("APPE /sample.bin")}
                + kStore),
        Row("an older shorter copy is stored over", {}, kResumeRule, Held(HeldCopy::Bytes::Start, -100),
            kFeatOnly + kListing + kTypeI + kStore),
        Row("the same file is skipped under resume too", {}, kResumeRule, Held(HeldCopy::Bytes::Same),
            kFeatOnly + kListing, false, AlreadyThereNoteEnding()),
        Row("a temporary name, then the rename", {}, {ExistingFiles::Replace, true, false}, {},
            QStringList{QStringLiteral("TYPE I"), QStringLiteral("PORT"), QStringLiteral("STOR /sample.bin.dvpart")}
                + kRename),
        Row("a server that will not rename onto a file has it deleted first",
            FtpServerOptions().RefuseRenameOntoExisting(), {ExistingFiles::Replace, true, false},
            Held(HeldCopy::Bytes::Other),
            QStringList{QStringLiteral("TYPE I"), QStringLiteral("PORT"), QStringLiteral("STOR /sample.bin.dvpart")}
                + kRename + QStringList{QStringLiteral("DELE /sample.bin")} + kRename),
        Row("a temporary file left by an earlier session is resumed and renamed", {},
            {ExistingFiles::Resume, true, false}, Held(HeldCopy::Bytes::Start, 100, "sample.bin.dvpart"),
            kFeatOnly + kListing + kTypeI
                + QStringList{QStringLiteral("PORT"), QStringLiteral("REST 6000"),
                              QStringLiteral("STOR /sample.bin.dvpart")}
                + kRename),
        Row("an older temporary file is stored over", {}, {ExistingFiles::Resume, true, false},
            Held(HeldCopy::Bytes::Start, -100, "sample.bin.dvpart"),
            kFeatOnly + kListing + kTypeI
                + QStringList{QStringLiteral("PORT"), QStringLiteral("STOR /sample.bin.dvpart")} + kRename),
        Row("the time is kept with MFMT", {}, {ExistingFiles::Replace, false, true}, {},
            kFeat + kStore + QStringList{QStringLiteral("MFMT 20240501120000 /sample.bin")}),
        Row("a server without MFMT: a note instead", FtpServerOptions().NoMfmt(), {ExistingFiles::Replace, false, true},
            {}, kFeat + kStore, true, {}, CannotKeepTimesNote())));

// The time MFMT gives the server's copy is the local file's, so that the next session finds it the same.
TEST_F(UploadFileTest, AKeptTimeIsTheLocalFilesOnTheServer)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    config.fileHandling = {ExistingFiles::SkipSame, true, true};
    HoldOtherFile(server);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), PatternBytes(kFileBytes));
    SetModified(local, kLocalTime);
    record.QueuedFileCount = 2;
    ExchangeServerFeatures(client);

    ASSERT_TRUE(UploadFile(client, local, kRemote));
    EXPECT_EQ(QFileInfo(server.Root() + kRemote).lastModified().toUTC(), kLocalTime);

    // A session of its own: the listing of before is forgotten with its features.
    ExchangeServerFeatures(client);
    EXPECT_FALSE(UploadFile(client, local, kRemote));
    EXPECT_TRUE(record.SessionLog.endsWith(FileNote(local, AlreadyThereNoteEnding())));
}

// One listing per folder: the second file of a folder asks nothing more before its STOR.
TEST_F(UploadFileTest, AFolderIsListedOnce)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    config.fileHandling = kSkipSame;
    HoldOtherFile(server);
    const QString first = tree.AddFile(QStringLiteral("one.bin"), PatternBytes(100, 1));
    const QString second = tree.AddFile(QStringLiteral("two.bin"), PatternBytes(200, 2));
    record.QueuedFileCount = 2;
    ExchangeServerFeatures(client);

    ASSERT_TRUE(UploadFile(client, first, QStringLiteral("/one.bin")));
    ASSERT_TRUE(UploadFile(client, second, QStringLiteral("/two.bin")));

    const QStringList stores{QStringLiteral("PORT"), QStringLiteral("STOR /one.bin"), QStringLiteral("TYPE I"),
                             QStringLiteral("PORT"), QStringLiteral("STOR /two.bin")};
    EXPECT_EQ(CommandsAfterLogin(server), kFeatOnly + kListing + kTypeI + stores);
}

// In passive mode the listing comes over a connection the program makes, and a shorter copy found
// there is resumed over another.
TEST_F(UploadFileTest, InPassiveModeTheListingAndTheResumeUseEpsv)
{
    FtpServerFixture server;
    ASSERT_TRUE(ConnectAndLogIn(client, server));
    config.dataConnection = DataConnectionMode::Passive;
    config.fileHandling = kResumeRule;
    const QByteArray bytes = PatternBytes(kFileBytes);
    const QString local = tree.AddFile(QStringLiteral("sample.bin"), bytes);
    SetModified(local, kLocalTime);
    {
        QFile held(server.Root() + kRemote);
        ASSERT_TRUE(held.open(QIODevice::WriteOnly));
        held.write(bytes.left(kHeldBytes));
    }
    SetModified(server.Root() + kRemote, kLocalTime.addSecs(100));
    record.QueuedFileCount = 1;
    ExchangeServerFeatures(client);

    ASSERT_TRUE(UploadFile(client, local, kRemote));

    const QStringList passive{QStringLiteral("EPSV"), QStringLiteral("MLSD /"),    QStringLiteral("TYPE I"),
                              QStringLiteral("EPSV"), QStringLiteral("REST 6000"), QStringLiteral("STOR /sample.bin")};
    EXPECT_EQ(CommandsAfterLogin(server), kFeatOnly + passive);
    EXPECT_EQ(StoredBytes(server, QStringLiteral("sample.bin")), bytes);
}

} // namespace
