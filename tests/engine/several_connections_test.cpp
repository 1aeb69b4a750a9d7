// The engine's session over several connections, run on its worker as the program runs it, against a
// real server: what each connection's thread counts and sends comes together in one record and one sink
// (this suite also runs under the thread sanitizer), and an abort or one connection's failure ends them
// all with one end.

#include "engine/session.h"
#include "engine/take_drop.h"
#include "engine/transfer_engine.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// The windows' side as the engine sees it: takes notifications from every connection's thread and keeps
// what the tests look at. Questions are answered no.
class SharedSink : public SessionEvents, public SessionRequests, public SessionStartWindows
{
public:
    void SessionStarted() override { }
    void ConnectStarted() override { }
    void ConnectCountdown(int /*secondsLeft*/) override { }
    void LoginEnded() override { }
    void StatusChanged(const QString& /*text*/, StatusPaint /*paint*/) override { }
    void LogLine(const QString& text) override
    {
        const std::lock_guard lock(mutex);
        log << text;
    }
    void EntryNoted(const QString& /*localPath*/, const QString& /*noteEnding*/) override { }
    void FileStarted(const FileStart& file) override
    {
        const std::lock_guard lock(mutex);
        connectionsSeen.insert(file.connection);
        EXPECT_GE(file.connections, 1);
    }
    void FileSending(int /*connection*/) override { }
    void FileProgressed(const FileProgress& /*progress*/) override { }
    void FileEnded(const FileEnd& file) override
    {
        const std::lock_guard lock(mutex);
        if (file.stored)
            ++stored;
    }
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

    const ProfileEditorView* Editor() const override { return nullptr; }
    bool ConfirmUpload(const QString& /*prompt*/, const QString& /*details*/) override { return true; }

    std::mutex mutex;
    QStringList log;
    QSet<int> connectionsSeen;
    int stored = 0;
    QStringList summaries;
    QStringList tearDowns;
};

SessionConfig ConfigFor(const FtpServerFixture& server, int connections)
{
    SessionConfig config;
    config.host = server.Host();
    config.portText = server.PortText();
    config.userName = server.User();
    config.password = server.Password();
    config.startDirectory = QStringLiteral("/");
    config.dataConnection = DataConnectionMode::Passive;
    config.connectTimeoutSeconds = 10;
    config.connections = connections;
    return config;
}

// Runs the transfer as RunSession does once the user confirmed; true when it ended with the summary.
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

int StoreCount(const FtpServerFixture& server)
{
    return static_cast<int>(server.Commands().filter(QRegularExpression(QStringLiteral("^STOR "))).size());
}

} // namespace

TEST(SeveralConnections, ThreeConnectionsCountIntoOneRecordAndEveryFileArrives)
{
    FtpServerOptions options;
    // Slow enough that each connection takes its share.
    options.readLimitBytesPerSecond = 1000 * 1000;
    FtpServerFixture server(options);
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TempTree tree;
    QStringList files;
    qint64 bytes = 0;
    for (int k = 0; k < 30; ++k) {
        files << tree.AddFile(QStringLiteral("tree/d%1/f%2.bin").arg(k % 3).arg(k), PatternBytes(50000 + k, k + 1));
        bytes += 50000 + k;
    }
    SharedSink sink;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, {tree.Path(QStringLiteral("tree"))});
    session.TakeConfig(ConfigFor(server, 3));

    ASSERT_TRUE(Transfer(session, list));

    for (const QString& file : files) {
        QFile stored(server.Root() + file);
        QFile sent(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly) && sent.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(stored.readAll(), sent.readAll()) << file.toStdString();
    }
    const SessionRecord& record = session.Record();
    EXPECT_EQ(record.UploadedFileCount, 30);
    EXPECT_EQ(record.UploadedByteTotal, bytes);
    EXPECT_EQ(record.SentByteTotal, bytes);
    EXPECT_EQ(record.ReachedFileCount, 30);
    EXPECT_EQ(sink.stored, 30);
    EXPECT_EQ(sink.connectionsSeen, (QSet<int>{0, 1, 2}));
    EXPECT_EQ(sink.summaries, QStringList{QStringLiteral("30 Files Were Uploaded.")});
    EXPECT_TRUE(sink.tearDowns.isEmpty());
    EXPECT_EQ(server.Commands().count(QStringLiteral("USER tester")), 3);
    // The record's log holds every connection's lines whole, one entry at a time.
    for (const QString& line : sink.log)
        EXPECT_TRUE(record.SessionLog.contains(QStringLiteral("\r\n") + line)) << line.toStdString();
}

TEST(SeveralConnections, AnAbortFromTheUserInterfaceThreadEndsEveryConnection)
{
    FtpServerFixture server(FtpServerOptions().StallData());
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TempTree tree;
    QStringList dropped;
    for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"})
        dropped << tree.AddMarkedSparseFile(QString::fromLatin1(name), 64 * 1024 * 1024);
    SharedSink sink;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    session.TakeConfig(ConfigFor(server, 3));
    QTimer abortWhenAllSend;
    abortWhenAllSend.setInterval(10);
    QStringList partial;
    QObject::connect(&abortWhenAllSend, &QTimer::timeout, [&] {
        if (StoreCount(server) < 3 || session.FilesLeftPartial().size() < 3)
            return;
        abortWhenAllSend.stop();
        session.AbortConnections();
        partial = session.FilesLeftPartial();
    });
    abortWhenAllSend.start();

    EXPECT_FALSE(Transfer(session, list));

    EXPECT_EQ(partial, dropped.mid(0, 3));
    EXPECT_TRUE(sink.tearDowns.isEmpty()) << sink.tearDowns.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sink.summaries.isEmpty());
    EXPECT_EQ(StoreCount(server), 3);
    EXPECT_FALSE(session.Client().Control().Active());
}

TEST(SeveralConnections, OneConnectionsFailureIsTheSessionsOneEnd)
{
    FtpServerFixture server(FtpServerOptions().CloseDataAfter(64 * 1024));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TempTree tree;
    QStringList dropped;
    // Each connection's first file is cut: they fail at once, and only one end is shown.
    for (int k = 0; k < 6; ++k)
        dropped << tree.AddMarkedSparseFile(QStringLiteral("big%1.bin").arg(k), 32 * 1024 * 1024);
    SharedSink sink;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    session.TakeConfig(ConfigFor(server, 3));

    EXPECT_FALSE(Transfer(session, list));

    EXPECT_EQ(sink.tearDowns, QStringList{QStringLiteral("An Error Occured During The File Transfer")});
    EXPECT_TRUE(sink.summaries.isEmpty());
    EXPECT_EQ(sink.log.filter(QRegularExpression(QStringLiteral("Transfer aborted$"))).size(), 1);
}
