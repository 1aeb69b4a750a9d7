// An SFTP session whose connection is lost in mid-file, run on its worker as the program runs it,
// against a real OpenSSH sshd whose session process is killed: with the profile's Reconnect the
// session connects again without asking about the host key again, goes on with the cut file from what
// the server holds, and every file arrives byte for byte; without it the session ends as it always has.

#include "engine/session.h"
#include "engine/take_drop.h"
#include "engine/transfer_engine.h"
#include "ftp/upload_texts.h"
#include "platform/unwind.h"
#include "support/openssh_server_fixture.h"
#include "support/ssh_client_home.h"
#include "support/temp_tree.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>
#include <mutex>

namespace {

constexpr qint64 kCutBytes = 128LL * 1024 * 1024;
// How much of the cut file the server holds when its session process is killed.
constexpr qint64 kKillAtBytes = 8LL * 1024 * 1024;

// The windows' side as the engine sees it, from the worker's thread. The host key is trusted when asked.
class RecordingSink : public SessionEvents, public SessionRequests, public SessionStartWindows
{
public:
    void SessionStarted() override { }
    void ConnectStarted() override { }
    void ConnectCountdown(int /*secondsLeft*/) override { }
    void LoginEnded() override { }
    void StatusChanged(const QString& text, StatusPaint /*paint*/) override
    {
        const std::lock_guard lock(mutex);
        statuses << text;
    }
    void LogLine(const QString& text) override
    {
        const std::lock_guard lock(mutex);
        log << text;
    }
    void EntryNoted(const QString& /*localPath*/, const QString& /*noteEnding*/) override { }
    void FileStarted(const FileStart& /*file*/) override { }
    void FileSending(int /*connection*/) override { }
    void FileProgressed(const FileProgress& /*progress*/) override { }
    void FileEnded(const FileEnd& /*file*/) override { }
    void ProfileChosen(const ProfileChoice& /*choice*/) override { }
    void SessionStopped() override { }
    void SessionSummarised(const SessionSummary& summary) override
    {
        const std::lock_guard lock(mutex);
        summaries << summary.statusText;
    }
    void SessionTornDown(const SessionTearDown& tearDown) override
    {
        const std::lock_guard lock(mutex);
        tearDowns << tearDown.message;
    }

    void RequestTrustCertificate(const UntrustedCertificate& /*certificate*/, RequestReply<bool> reply) override
    {
        reply.Give(false);
    }
    void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) override { reply.Give({}); }
    void RequestTrustHostKey(const UnknownHostKey& /*hostKey*/, RequestReply<bool> reply) override
    {
        {
            const std::lock_guard lock(mutex);
            ++hostKeyQuestions;
        }
        reply.Give(true);
    }

    const ProfileEditorView* Editor() const override { return nullptr; }
    bool ConfirmUpload(const QString& /*prompt*/, const QString& /*details*/) override { return true; }

    QStringList LinesStartingWith(const QStringList& lines, const QString& text)
    {
        const std::lock_guard lock(mutex);
        QStringList found;
        for (const QString& line : lines) {
            if (line.startsWith(text))
                found << line;
        }
        return found;
    }
    QString Log()
    {
        const std::lock_guard lock(mutex);
        return log.join(QLatin1Char('\n'));
    }

    std::mutex mutex;
    QStringList log;
    QStringList statuses;
    QStringList summaries;
    QStringList tearDowns;
    int hostKeyQuestions = 0;
};

bool Transfer(Session& session, const UploadList& list)
{
    try {
        RunTransferOnWorker(session, list);
        return true;
    } catch (const SessionUnwind&) {
        ClearSessionAbandoned();
        return false;
    }
}

// What the server holds for a dropped file: the upload mirrors its local path below the start folder.
QByteArray Stored(const OpenSshServerFixture& server, const QString& localPath)
{
    QFile file(server.Root() + localPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray Sent(const QString& localPath)
{
    QFile file(localPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class SftpReconnectTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        const QString unavailable = OpenSshServerFixture::Unavailable();
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        dropped = {tree.AddMarkedSparseFile(QStringLiteral("cut.bin"), kCutBytes),
                   tree.AddFile(QStringLiteral("after.bin"), PatternBytes(20000, 3))};
    }

    SessionConfig Config(bool reconnect, bool temporaryNames) const
    {
        SessionConfig config;
        config.protocol = ConnectionProtocol::Sftp;
        config.host = server.Host();
        config.portText = server.PortText();
        config.userName = server.User();
        config.keyFile = server.KeyFile();
        config.startDirectory = server.Root();
        config.connectTimeoutSeconds = 10;
        config.reconnect = reconnect;
        config.reconnectPauseUnitMs = 10;
        config.fileHandling.temporaryNames = temporaryNames;
        return config;
    }

    // Kills the server's session process once it holds kKillAtBytes of the cut file (under the name it is
    // written to), and from then on notes the least it holds: a file written again whole would start
    // from nothing.
    void KillInMidFile(const QString& writtenTo)
    {
        killTimer.setInterval(1);
        QObject::connect(&killTimer, &QTimer::timeout, [this, writtenTo] {
            const QFileInfo written(writtenTo);
            if (killed > 0) {
                if (written.exists())
                    leastAfterKill = std::min(leastAfterKill, written.size());
                return;
            }
            if (written.size() < kKillAtBytes)
                return;
            killedAt = written.size();
            killed = server.KillSessionProcesses();
        });
        killTimer.start();
    }

    OpenSshServerFixture server;
    SshClientHome client;
    TempTree tree;
    QStringList dropped;
    RecordingSink sink;
    QTimer killTimer;
    int killed = 0;
    qint64 killedAt = 0;
    qint64 leastAfterKill = kCutBytes;
};

TEST_P(SftpReconnectTest, AKilledSessionIsConnectedAgainAndTheCutFileGoesOnFromWhatTheServerHolds)
{
    const bool temporaryNames = GetParam();
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    session.TakeConfig(Config(true, temporaryNames));
    KillInMidFile(server.Root() + dropped.at(0) + (temporaryNames ? QStringLiteral(".dvpart") : QString()));

    ASSERT_TRUE(Transfer(session, list)) << sink.tearDowns.join(QLatin1Char('|')).toStdString()
                                         << sink.Log().toStdString();
    killTimer.stop();

    EXPECT_GE(killed, 1);
    for (const QString& file : dropped)
        EXPECT_TRUE(Stored(server, file) == Sent(file)) << file.toStdString();
    EXPECT_FALSE(QFile::exists(server.Root() + dropped.at(0) + QStringLiteral(".dvpart")));
    // What the server held at the loss stayed: only the rest was written after it.
    EXPECT_GE(leastAfterKill, killedAt);
    const QStringList lost = sink.LinesStartingWith(sink.log, QStringLiteral("Connection lost ("));
    ASSERT_EQ(lost.size(), 1) << sink.Log().toStdString();
    EXPECT_TRUE(lost[0].endsWith(QStringLiteral("). Reconnecting (1 of 3)..."))) << lost[0].toStdString();
    EXPECT_EQ(sink.LinesStartingWith(sink.statuses, QStringLiteral("Connection lost (")), lost);
    EXPECT_EQ(sink.LinesStartingWith(sink.log, QStringLiteral("Logged in ")).size(), 2);
    EXPECT_EQ(sink.hostKeyQuestions, 1);
    EXPECT_EQ(session.Record().UploadedFileCount, 2);
    EXPECT_EQ(session.Record().UploadedByteTotal, kCutBytes + 20000);
    EXPECT_EQ(sink.summaries.size(), 1);
    EXPECT_TRUE(sink.tearDowns.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, SftpReconnectTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? std::string("UnderTheTemporaryName") : std::string("UnderItsName");
});

TEST_F(SftpReconnectTest, WithoutTheSettingTheLossEndsTheSessionAsItAlwaysHas)
{
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    session.TakeConfig(Config(false, false));
    KillInMidFile(server.Root() + dropped.at(0));

    EXPECT_FALSE(Transfer(session, list));
    killTimer.stop();

    EXPECT_GE(killed, 1);
    EXPECT_EQ(sink.tearDowns, QStringList{TransferErrorMessage()});
    EXPECT_TRUE(sink.summaries.isEmpty());
    EXPECT_TRUE(sink.LinesStartingWith(sink.log, QStringLiteral("Connection lost")).isEmpty());
    EXPECT_FALSE(QFile::exists(server.Root() + dropped.at(1)));
}

} // namespace
