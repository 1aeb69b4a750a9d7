// Files already on the server, temporary names and kept times over SFTP, against a real OpenSSH sshd:
// what the profile's rule does with the server's copy (skipped, resumed or stored over), the notes in
// the log, and the server's files byte for byte with their modification times.

#include "ftp/remote_file_texts.h"
#include "platform/unwind.h"
#include "sftp_test_session.h"
#include "support/openssh_server_fixture.h"
#include "support/ssh_client_home.h"
#include "support/temp_tree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kFileBytes = 300000;
constexpr qint64 kHeldBytes = 120000;
// When the local file last changed; the server's copies are a hundred seconds either side of it.
const QDateTime kLocalTime = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), Qt::UTC);

QByteArray ServerBytes(const OpenSshServerFixture& server, const QString& name)
{
    QFile file(server.Root() + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QDateTime ServerTime(const OpenSshServerFixture& server, const QString& name)
{
    return QFileInfo(server.Root() + QLatin1Char('/') + name).lastModified().toUTC();
}

void SetTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Puts a file on the server as an earlier session would have left it: the server's user owns it.
void PlaceOnServer(const OpenSshServerFixture& server, const QString& name, const QByteArray& bytes,
                   const QDateTime& time)
{
    const QString path = server.Root() + QLatin1Char('/') + name;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    struct stat root
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(server.Root()).constData(), &root), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), root.st_uid, root.st_gid), 0);
    ASSERT_NO_FATAL_FAILURE(SetTime(path, time));
}

class SftpExistingFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString unavailable = OpenSshServerFixture::Unavailable();
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    }

    void LogIn(SftpTestSession& session)
    {
        session.config.keyFile = server.KeyFile();
        const LogInOutcome login = session.target.ConnectAndLogIn();
        ASSERT_EQ(login.result, LogInOutcome::Result::LoggedIn)
            << session.Log().toStdString() << server.Log().toStdString();
        session.target.PrepareSession();
    }

    QString LocalFile()
    {
        const QString path = local.AddFile(QStringLiteral("sample.bin"), localBytes);
        SetTime(path, kLocalTime);
        return path;
    }

    QString Remote() const { return server.Root() + QStringLiteral("/sample.bin"); }

    OpenSshServerFixture server;
    SshClientHome client;
    TempTree local;
    const QByteArray localBytes = PatternBytes(kFileBytes, 7);
    // Bytes of the server's copy that the local file does not have: what the upload did not write stays.
    const QByteArray otherBytes = PatternBytes(kFileBytes, 8);
};

struct RuleCase
{
    const char* name;
    ExistingFiles rule;
    bool temporaryNames;
    // What the server holds before: under the name or, with heldAsPartial, under "<name>.dvpart".
    qint64 heldBytes;
    bool heldAsPartial;
    qint64 heldSecondsAfterLocal; // negative: older than the local file
    enum class End
    {
        Skipped, // nothing written: the server's copy as it was
        Resumed, // the server's first heldBytes stay, the rest is the local file's
        Stored, // the local file whole
    } end;
};

std::ostream& operator<<(std::ostream& out, const RuleCase& rule)
{
    return out << rule.name;
}

class SftpExistingFileRuleTest : public SftpExistingFilesTest, public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P(SftpExistingFileRuleTest, DoesWithTheServersCopyWhatTheProfileSays)
{
    const RuleCase& rule = GetParam();
    const QString file = LocalFile();
    const QDateTime heldTime = kLocalTime.addSecs(rule.heldSecondsAfterLocal);
    const QString heldName = rule.heldAsPartial ? QStringLiteral("sample.bin.dvpart") : QStringLiteral("sample.bin");
    // Same-size copies hold the local bytes; shorter ones other bytes, so that a resume shows that they
    // were not written again.
    const QByteArray held = rule.heldBytes == kFileBytes ? localBytes : otherBytes.left(rule.heldBytes);
    ASSERT_NO_FATAL_FAILURE(PlaceOnServer(server, heldName, held, heldTime));

    SftpTestSession session(server);
    session.config.fileHandling = {rule.rule, rule.temporaryNames, false};
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    const FileOutcome outcome = session.target.UploadFile(file, Remote(), kFileBytes);

    switch (rule.end) {
    case RuleCase::End::Skipped:
        EXPECT_EQ(outcome.result, FileOutcome::Result::Skipped);
        EXPECT_EQ(ServerBytes(server, heldName), held);
        EXPECT_EQ(ServerTime(server, heldName), heldTime);
        ASSERT_EQ(session.events.ends.size(), 1);
        EXPECT_EQ(session.events.ends[0].noteEnding, AlreadyThereNoteEnding());
        EXPECT_EQ(session.record.AlreadyThereCount, 1);
        EXPECT_EQ(session.record.UploadedFileCount, 0);
        EXPECT_EQ(session.record.SentByteTotal, 0);
        break;
    case RuleCase::End::Resumed:
        EXPECT_EQ(outcome.result, FileOutcome::Result::Stored) << session.Log().toStdString();
        EXPECT_EQ(ServerBytes(server, QStringLiteral("sample.bin")), held + localBytes.mid(rule.heldBytes));
        EXPECT_EQ(session.record.UploadedByteTotal, kFileBytes - rule.heldBytes);
        EXPECT_EQ(session.record.SentByteTotal, kFileBytes);
        break;
    case RuleCase::End::Stored:
        EXPECT_EQ(outcome.result, FileOutcome::Result::Stored) << session.Log().toStdString();
        EXPECT_EQ(ServerBytes(server, QStringLiteral("sample.bin")), localBytes);
        EXPECT_EQ(session.record.UploadedByteTotal, kFileBytes);
        break;
    }
    if (rule.end != RuleCase::End::Skipped) {
        EXPECT_EQ(session.record.UploadedFileCount, 1);
        EXPECT_EQ(session.events.lastProgress, kFileBytes);
        EXPECT_FALSE(QFile::exists(server.Root() + QStringLiteral("/sample.bin.dvpart")));
    }
    // OpenSSH gives every file's time: nothing is noted as unknown.
    EXPECT_FALSE(session.Log().contains(NoTimesNote()));
}

using End = RuleCase::End;
INSTANTIATE_TEST_SUITE_P(
    Cases, SftpExistingFileRuleTest,
    ::testing::Values(
        RuleCase{"SkipSameSkipsTheSameFile", ExistingFiles::SkipSame, false, kFileBytes, false, 100, End::Skipped},
        RuleCase{"SkipSameReplacesAnOlderCopy", ExistingFiles::SkipSame, false, kFileBytes, false, -100, End::Stored},
        RuleCase{"SkipSameReplacesAShorterCopy", ExistingFiles::SkipSame, false, kHeldBytes, false, 100, End::Stored},
        RuleCase{"ResumeSkipsTheSameFile", ExistingFiles::Resume, true, kFileBytes, false, 0, End::Skipped},
        RuleCase{"ResumeWritesTheRestAfterAShorterCopy", ExistingFiles::Resume, false, kHeldBytes, false, 100,
                 End::Resumed},
        RuleCase{"ResumeReplacesAnOlderShorterCopy", ExistingFiles::Resume, false, kHeldBytes, false, -100,
                 End::Stored},
        RuleCase{"ResumeGoesOnWithATemporaryFileLeftBefore", ExistingFiles::Resume, true, kHeldBytes, true, 100,
                 End::Resumed},
        RuleCase{"ResumeReplacesAnOlderTemporaryFile", ExistingFiles::Resume, true, kHeldBytes, true, -100,
                 End::Stored},
        RuleCase{"ReplaceStoresOverTheSameFile", ExistingFiles::Replace, false, kFileBytes, false, 100, End::Stored},
        RuleCase{"TemporaryNamesRenameOntoTheFileThere", ExistingFiles::Replace, true, kFileBytes, false, 100,
                 End::Stored}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST_F(SftpExistingFilesTest, ASecondDropOfTheSameFileWritesNothing)
{
    const QString file = LocalFile();
    for (int drop = 1; drop <= 2; ++drop) {
        SftpTestSession session(server);
        session.config.fileHandling = {ExistingFiles::SkipSame, true, false};
        ASSERT_NO_FATAL_FAILURE(LogIn(session));
        const FileOutcome outcome = session.target.UploadFile(file, Remote(), kFileBytes);
        session.target.LogOff();
        if (drop == 1) {
            ASSERT_EQ(outcome.result, FileOutcome::Result::Stored) << session.Log().toStdString();
            // A time well after the local one, that a write would change.
            ASSERT_NO_FATAL_FAILURE(SetTime(Remote(), kLocalTime.addDays(1)));
            continue;
        }
        EXPECT_EQ(outcome.result, FileOutcome::Result::Skipped);
        EXPECT_EQ(session.record.AlreadyThereCount, 1);
        EXPECT_EQ(session.record.SentByteTotal, 0);
    }
    EXPECT_EQ(ServerBytes(server, QStringLiteral("sample.bin")), localBytes);
    EXPECT_EQ(ServerTime(server, QStringLiteral("sample.bin")), kLocalTime.addDays(1));
    EXPECT_FALSE(QFile::exists(server.Root() + QStringLiteral("/sample.bin.dvpart")));
}

TEST_F(SftpExistingFilesTest, KeptTimesGiveTheServersFileTheLocalFilesTime)
{
    const QString file = LocalFile();
    for (const bool temporaryNames : {false, true}) {
        SftpTestSession session(server);
        session.config.fileHandling = {ExistingFiles::Replace, temporaryNames, true};
        ASSERT_NO_FATAL_FAILURE(LogIn(session));
        EXPECT_EQ(session.target.UploadFile(file, Remote(), kFileBytes).result, FileOutcome::Result::Stored)
            << session.Log().toStdString();
        EXPECT_EQ(ServerTime(server, QStringLiteral("sample.bin")), kLocalTime) << temporaryNames;
        EXPECT_EQ(ServerBytes(server, QStringLiteral("sample.bin")), localBytes);
        EXPECT_FALSE(session.Log().contains(CannotKeepTimesNote()));
        ASSERT_TRUE(QFile::remove(Remote()));
    }
}

TEST_F(SftpExistingFilesTest, ARenameTheServerRefusesLeavesTheTemporaryFileWithANote)
{
    const QString file = LocalFile();
    // A folder holds the name: the server will neither rename onto it nor remove it as a file.
    ASSERT_TRUE(QDir().mkpath(Remote()));
    SftpTestSession session(server);
    session.config.fileHandling = {ExistingFiles::Replace, true, false};
    ASSERT_NO_FATAL_FAILURE(LogIn(session));
    const FileOutcome outcome = session.target.UploadFile(file, Remote(), kFileBytes);
    EXPECT_EQ(outcome.result, FileOutcome::Result::Skipped);
    EXPECT_TRUE(outcome.noteEnding.startsWith(QStringLiteral(" Left As sample.bin.dvpart - Not Renamed - ")))
        << outcome.noteEnding.toStdString();
    EXPECT_EQ(ServerBytes(server, QStringLiteral("sample.bin.dvpart")), localBytes);
    EXPECT_EQ(session.record.UploadedFileCount, 0);
}

} // namespace
