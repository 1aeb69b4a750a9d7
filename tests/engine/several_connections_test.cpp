// The engine's session over several connections, run on its worker as the program runs it, against a
// real server: what each connection's thread counts and sends comes together in one record and one sink
// (this suite also runs under the thread sanitizer), and an abort or one connection's failure ends them
// all with one end; each connection sends only the commands its files still need.

#include "engine/session.h"
#include "engine/take_drop.h"
#include "engine/transfer_engine.h"
#include "platform/unwind.h"
#include "settings/setting_keys.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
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

    // A line each for the three on the wire, in the connections' order: the path first.
    ASSERT_EQ(partial.size(), 3) << partial.join(QLatin1Char('|')).toStdString();
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(partial[k].startsWith(dropped[k] + QStringLiteral(": about "))) << partial[k].toStdString();
        EXPECT_TRUE(partial[k].endsWith(QStringLiteral(" of 67.1 MB were sent; it is incomplete on the server")))
            << partial[k].toStdString();
    }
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

namespace {

const QRegularExpression kDataConnectionCommand(QStringLiteral("^(PORT|EPRT|PASV|EPSV)\\b"));

// The commands of the session's dialogue that the files cost, by connection (1 for a session over one),
// in the order each connection sent them; the log marks each line with its connection.
std::map<int, QStringList> FileCommandsByConnection(const QStringList& log)
{
    static const QRegularExpression command(
        QStringLiteral("^(?:\\[(\\d)\\] )?((?:TYPE|PORT|EPRT|PASV|EPSV|STOR|SIZE|CWD|MKD)(?: .*)?)$"));
    std::map<int, QStringList> commands;
    for (const QString& line : log) {
        const QRegularExpressionMatch match = command.match(line);
        if (match.hasMatch())
            commands[match.captured(1).isEmpty() ? 1 : match.captured(1).toInt()] << match.captured(2);
    }
    return commands;
}

// What a connection should have sent for its files, from its STORs: TYPE before a file whose type is
// not the one the connection is in (or before every file when the type is not kept), EPSV, STOR, and
// SIZE after a binary one. The first connection's folder work before its first file is left out.
QStringList ExpectedFileCommands(const QStringList& sent, bool typeKept)
{
    QStringList expected;
    QString type;
    for (const QString& command : sent) {
        if (!command.startsWith(QLatin1String("STOR ")))
            continue;
        const QString path = command.mid(5);
        const QString needed
            = path.endsWith(QLatin1String(".txt")) ? QStringLiteral("TYPE A") : QStringLiteral("TYPE I");
        if (!typeKept || needed != type)
            expected << needed;
        type = needed;
        expected << sent.filter(kDataConnectionCommand).value(0) << command;
        if (needed == QLatin1String("TYPE I"))
            expected << QStringLiteral("SIZE ") + path;
    }
    return expected;
}

// From the connection's first file on, with every data connection's offer taken as the first one (the
// ports differ from file to file).
QStringList FromFirstFile(QStringList sent)
{
    qsizetype first = 0;
    while (first < sent.size() && !sent.at(first).startsWith(QLatin1String("TYPE ")))
        ++first;
    sent = sent.mid(first);
    const QString offer = sent.filter(kDataConnectionCommand).value(0);
    for (QString& command : sent) {
        if (command.contains(kDataConnectionCommand))
            command = offer;
    }
    return sent;
}

} // namespace

// Binary and text files mixed, as a stored profile sends them (Auto type, verified uploads): over one connection every
// file has its TYPE and each folder its probe as before; over three a connection sends TYPE only when the file needs
// another type than its last, and the folders the first made are not probed again. Every file arrives whole either way.
TEST(SeveralConnections, EachConnectionSendsOnlyTheCommandsItsFilesStillNeed)
{
    qsizetype probesOverOne = 0;
    for (const int connections : {1, 3}) {
        SCOPED_TRACE(connections);
        FtpServerOptions options;
        // Slow enough that each connection takes its share.
        options.readLimitBytesPerSecond = 1000 * 1000;
        FtpServerFixture server(options);
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        TempTree tree;
        QStringList files;
        for (int k = 0; k < 30; ++k) {
            const bool text = k % 4 == 3;
            const QString name = QStringLiteral("tree/d%1/f%2.%3").arg(k % 3).arg(k).arg(text ? "txt" : "bin");
            // A text file without line ends arrives as it was in either type.
            files << tree.AddFile(name, text ? QByteArray(40000, 'x') : PatternBytes(50000 + k, k + 1));
        }
        SharedSink sink;
        Session session(sink, sink, sink);
        const UploadList list = TakeDrop(session.Record(), sink, {tree.Path(QStringLiteral("tree"))});
        SessionConfig config = ConfigFor(server, connections);
        config.transferMode = TransferMode::Auto;
        config.asciiExtensions = kAsciiExtensionsDefault;
        config.verifyUploads = true;
        session.TakeConfig(config);

        ASSERT_TRUE(Transfer(session, list)) << sink.tearDowns.join(QLatin1Char('|')).toStdString() << "\n"
                                             << sink.log.join(QLatin1Char('\n')).toStdString();

        for (const QString& file : files) {
            QFile stored(server.Root() + file);
            QFile sent(file);
            ASSERT_TRUE(stored.open(QIODevice::ReadOnly) && sent.open(QIODevice::ReadOnly)) << file.toStdString();
            EXPECT_EQ(stored.readAll(), sent.readAll()) << file.toStdString();
        }
        const std::map<int, QStringList> byConnection = FileCommandsByConnection(sink.log);
        ASSERT_EQ(static_cast<int>(byConnection.size()), connections) << sink.log.join(QLatin1Char('\n')).toStdString();
        int stores = 0;
        for (const auto& [number, sent] : byConnection) {
            SCOPED_TRACE(number);
            const QStringList fileCommands = FromFirstFile(sent);
            EXPECT_EQ(fileCommands, ExpectedFileCommands(sent, connections > 1))
                << sent.join(QLatin1Char('\n')).toStdString();
            stores += static_cast<int>(fileCommands.filter(QRegularExpression(QStringLiteral("^STOR "))).size());
            // A further connection only moves to the start directory.
            if (number > 1) {
                EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^(CWD|MKD) "))), QStringList{"CWD /"});
            }
        }
        EXPECT_EQ(stores, 30);
        // The probes, which the log leaves out: over one connection each file's folder is probed before
        // it; over several only the first probes, each folder once, as it makes them.
        const QStringList probes = server.Commands().filter(QRegularExpression(QStringLiteral("^CWD /.")));
        if (connections == 1)
            probesOverOne = probes.size();
        else
            EXPECT_EQ(probes.size(), probesOverOne - 30) << probes.join(QLatin1Char('\n')).toStdString();
    }
}
