// A session whose connection is lost in mid-session, run on its worker as the program runs it, against a
// real server that loses it once: with the profile's Reconnect the session connects again, goes on with
// the cut file and every file arrives byte for byte; without it the session ends as it always has.

#include "engine/session.h"
#include "engine/take_drop.h"
#include "engine/transfer_engine.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "support/test_certificate.h"
#include "support/vsftpd_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <mutex>
#include <pwd.h>
#include <signal.h>

namespace {

using Loss = FtpServerOptions::LossOnce;

// The windows' side as the engine sees it, from any connection's thread. Questions are answered no.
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
        {
            const std::lock_guard lock(mutex);
            ++trustQuestions;
        }
        reply.Give(trustCertificates);
    }
    void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) override { reply.Give({}); }

    const ProfileEditorView* Editor() const override { return nullptr; }
    bool ConfirmUpload(const QString& /*prompt*/, const QString& /*details*/) override { return true; }

    QStringList Log()
    {
        const std::lock_guard lock(mutex);
        return log;
    }
    bool Logged(const QString& text)
    {
        const std::lock_guard lock(mutex);
        return log.contains(text);
    }
    QStringList LinesStartingWith(const QString& text)
    {
        const std::lock_guard lock(mutex);
        QStringList found;
        for (const QString& line : log) {
            if (line.startsWith(text))
                found << line;
        }
        return found;
    }

    // How certificates the session asks about are answered, and how often it asked.
    bool trustCertificates = false;
    int trustQuestions = 0;
    std::mutex mutex;
    QStringList log;
    QStringList statuses;
    int stored = 0;
    QStringList summaries;
    QStringList tearDowns;
};

SessionConfig ConfigFor(const QString& host, const QString& port, const QString& user, const QString& password)
{
    SessionConfig config;
    config.host = host;
    config.portText = port;
    config.userName = user;
    config.password = password;
    config.startDirectory = QStringLiteral("/");
    config.transferMode = TransferMode::Binary;
    config.dataConnection = DataConnectionMode::Passive;
    config.connectTimeoutSeconds = 10;
    config.reconnectPauseUnitMs = 10;
    return config;
}

SessionConfig ConfigFor(const FtpServerFixture& server, bool reconnect, int connections = 1)
{
    SessionConfig config = ConfigFor(server.Host(), server.PortText(), server.User(), server.Password());
    config.connections = connections;
    config.reconnect = reconnect;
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

qsizetype CountOf(const QStringList& commands, const QString& command)
{
    return commands.count(command);
}

// What the server holds for a dropped file: the upload mirrors its local path below the root.
QByteArray Stored(const FtpServerFixture& server, const QString& localPath)
{
    QFile file(server.Root() + localPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// The server's loss, the file it cuts and what the reconnected session asks before storing it again.
struct LossCase
{
    const char* name;
    Loss loss;
    qint64 afterBytes;
    qint64 cutFileBytes;
    // The reason the log gives; empty: the system's words, whichever they are.
    QString reason;
    // The commands the server receives from the reconnect's login on.
    QStringList afterReconnect;
    // How the session ends without Reconnect.
    QString todaysMessage;
};

const QString kTransferError = QStringLiteral("An Error Occured During The File Transfer");
const QString kServerClosed = QStringLiteral("The server closed the connection.");

const QString kSmallBefore = QStringLiteral("before.bin");
const QString kCut = QStringLiteral("cut.bin");
const QString kSmallAfter = QStringLiteral("after.bin");

// Commands as the server receives them, "%1" standing for the folder the files were dropped from (each
// file's remote folder: the upload mirrors local paths).
const QStringList kLogin{QStringLiteral("USER tester"), QStringLiteral("PASS secret"), QStringLiteral("CWD /")};
const QStringList kAskAboutCut{QStringLiteral("TYPE I"), QStringLiteral("SIZE %1/cut.bin")};
const QStringList kStoreCut{QStringLiteral("TYPE I"), QStringLiteral("EPSV"), QStringLiteral("STOR %1/cut.bin")};
const QStringList kStoreAfter{QStringLiteral("CWD %1"), QStringLiteral("TYPE I"), QStringLiteral("EPSV"),
                              QStringLiteral("STOR %1/after.bin"), QStringLiteral("QUIT")};

QStringList Then(QStringList commands, const QStringList& more)
{
    return commands << more;
}

QStringList InFolder(const QStringList& commands, const QString& folder)
{
    QStringList filled;
    for (const QString& command : commands)
        filled << (command.contains(QLatin1String("%1")) ? command.arg(folder) : command);
    return filled;
}

const LossCase kLossCases[] = {
    {"control and data reset in mid-file", Loss::Both, 1024 * 1024, 32 * 1024 * 1024, QString(),
     Then(Then(Then(kLogin, kAskAboutCut), kStoreCut), kStoreAfter), kTransferError},
    {"data reset in mid-file", Loss::DataOnly, 256 * 1024, 32 * 1024 * 1024, QString(),
     Then(Then(Then(kLogin, kAskAboutCut), kStoreCut), kStoreAfter), kTransferError},
    {"421 in mid-file", Loss::Reply421, 1, 1024 * 1024, QStringLiteral("421 Timeout."),
     Then(Then(Then(kLogin, kAskAboutCut), kStoreCut), kStoreAfter), kServerClosed},
    // The whole file arrived: it counts as stored without a second STOR.
    {"closing reply lost", Loss::BeforeClosingReply, 0, 200 * 1024, QString(),
     Then(Then(kLogin, kAskAboutCut), kStoreAfter), kServerClosed},
};

class ReconnectLossTest : public ::testing::TestWithParam<LossCase>
{
};

// Everything from the second login on.
QStringList FromSecondLogin(const QStringList& commands)
{
    const qsizetype first = commands.indexOf(QStringLiteral("USER tester"));
    const qsizetype second = commands.indexOf(QStringLiteral("USER tester"), first + 1);
    return second < 0 ? QStringList() : commands.mid(second);
}

} // namespace

TEST_P(ReconnectLossTest, EveryFileArrivesWholeAfterOneReconnectAndTheCutFileIsAskedAbout)
{
    const LossCase& c = GetParam();
    FtpServerFixture server(FtpServerOptions().LoseOnce(c.loss, c.afterBytes));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TempTree tree;
    const QByteArray cut = PatternBytes(c.cutFileBytes, 2);
    const QByteArray after = PatternBytes(20000, 3);
    const QStringList dropped{tree.AddFile(kCut, cut), tree.AddFile(kSmallAfter, after)};
    RecordingSink sink;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    session.TakeConfig(ConfigFor(server, true));

    ASSERT_TRUE(Transfer(session, list)) << sink.tearDowns.join(QLatin1Char('|')).toStdString();

    EXPECT_TRUE(Stored(server, dropped.at(0)) == cut) << "the cut file arrived whole";
    EXPECT_EQ(Stored(server, dropped.at(1)), after);
    EXPECT_EQ(sink.summaries, QStringList{QStringLiteral("2 Files Were Uploaded.")});
    const qint64 bytes = cut.size() + after.size();
    EXPECT_EQ(session.Record().UploadedFileCount, 2);
    EXPECT_EQ(session.Record().UploadedByteTotal, bytes);
    EXPECT_EQ(session.Record().ReachedFileCount, 2);
    EXPECT_EQ(session.Record().SentByteTotal, bytes);
    EXPECT_EQ(session.Record().QueuedByteTotal, bytes);

    const QStringList lost = sink.LinesStartingWith(QStringLiteral("Connection lost ("));
    ASSERT_EQ(lost.size(), 1) << sink.Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lost.first().endsWith(QStringLiteral("). Reconnecting (1 of 3)..."))) << lost.first().toStdString();
    if (!c.reason.isEmpty()) {
        EXPECT_EQ(lost.first(), QStringLiteral("Connection lost (%1). Reconnecting (1 of 3)...").arg(c.reason));
    }
    EXPECT_TRUE(sink.statuses.contains(lost.first()));

    EXPECT_EQ(FromSecondLogin(server.Commands()), InFolder(c.afterReconnect, tree.Root()))
        << server.Commands().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Losses, ReconnectLossTest, ::testing::ValuesIn(kLossCases),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                             return QString::fromLatin1(info.param.name)
                                 .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"))
                                 .toStdString();
                         });

TEST(Reconnect, WithoutTheSettingEachLossEndsTheSessionAsItAlwaysHas)
{
    for (const LossCase& c : kLossCases) {
        SCOPED_TRACE(c.name);
        FtpServerFixture server(FtpServerOptions().LoseOnce(c.loss, c.afterBytes));
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        TempTree tree;
        const QStringList dropped{tree.AddFile(kCut, PatternBytes(c.cutFileBytes, 2)),
                                  tree.AddFile(kSmallAfter, PatternBytes(20000, 3))};
        RecordingSink sink;
        Session session(sink, sink, sink);
        const UploadList list = TakeDrop(session.Record(), sink, dropped);
        session.TakeConfig(ConfigFor(server, false));

        EXPECT_FALSE(Transfer(session, list));

        EXPECT_EQ(sink.tearDowns.size(), 1);
        EXPECT_EQ(sink.tearDowns.value(0), c.todaysMessage);
        EXPECT_TRUE(sink.summaries.isEmpty());
        EXPECT_TRUE(sink.LinesStartingWith(QStringLiteral("Connection lost")).isEmpty());
        EXPECT_EQ(CountOf(server.Commands(), QStringLiteral("USER tester")), 1);
        EXPECT_EQ(CountOf(server.Commands(), QStringLiteral("STOR ") + dropped.at(1)), 0);
    }
}

TEST(Reconnect, AControlConnectionClosedBetweenTwoFilesIsMadeAgainBeforeTheNextFile)
{
    FtpServerFixture server(FtpServerOptions().LoseOnce(Loss::BetweenFiles));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TempTree tree;
    const QByteArray first = PatternBytes(10000, 1);
    const QByteArray second = PatternBytes(30000, 2);
    const QStringList dropped{tree.AddFile(kSmallBefore, first), tree.AddFile(kSmallAfter, second)};
    RecordingSink sink;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    session.TakeConfig(ConfigFor(server, true));

    ASSERT_TRUE(Transfer(session, list)) << sink.tearDowns.join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(Stored(server, dropped.at(0)), first);
    EXPECT_EQ(Stored(server, dropped.at(1)), second);
    EXPECT_EQ(sink.summaries, QStringList{QStringLiteral("2 Files Were Uploaded.")});
    EXPECT_EQ(sink.LinesStartingWith(QStringLiteral("Connection lost (")).size(), 1)
        << sink.Log().join(QLatin1Char('\n')).toStdString();
    // The second file's folder probe found the connection closed: the probe is asked again, and the file,
    // nothing of which had gone out, is sent as any file is.
    EXPECT_EQ(FromSecondLogin(server.Commands()), InFolder(Then(kLogin, kStoreAfter), tree.Root()))
        << server.Commands().join(QLatin1Char('\n')).toStdString();
}

TEST(Reconnect, AnAbortDuringThePauseEndsTheSessionThereAndThen)
{
    FtpServerFixture server(FtpServerOptions().LoseOnce(Loss::Both, 1024 * 1024));
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TempTree tree;
    const QStringList dropped{tree.AddFile(kCut, PatternBytes(32 * 1024 * 1024, 2))};
    RecordingSink sink;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    SessionConfig config = ConfigFor(server, true);
    // A pause no test would wait out: the session ends only because the abort ends it.
    config.reconnectPauseUnitMs = 24 * 60 * 60 * 1000;
    session.TakeConfig(config);
    QTimer abortInThePause;
    abortInThePause.setInterval(5);
    QObject::connect(&abortInThePause, &QTimer::timeout, [&] {
        if (sink.LinesStartingWith(QStringLiteral("Connection lost (")).isEmpty())
            return;
        abortInThePause.stop();
        session.AbortConnections();
    });
    abortInThePause.start();

    EXPECT_FALSE(Transfer(session, list));

    EXPECT_TRUE(sink.tearDowns.isEmpty()) << sink.tearDowns.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sink.summaries.isEmpty());
    EXPECT_TRUE(sink.Logged(QStringLiteral("Transfer aborted")));
    EXPECT_EQ(CountOf(server.Commands(), QStringLiteral("USER tester")), 1) << "no attempt after the abort";
}

TEST(Reconnect, RefusalsAreNeverTriedAgain)
{
    struct Case
    {
        const char* name;
        QString storeReply;
        bool sessionGoesOn; // the file is skipped; otherwise the refusal ends the session
    };
    const Case cases[] = {
        {"permission denied", QStringLiteral("553 Permission denied."), false},
        {"any other 553", QStringLiteral("553 Could not create file."), true},
        {"552", QStringLiteral("552 Exceeded storage allocation."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerFixture server(FtpServerOptions().RefuseStore(c.storeReply));
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        TempTree tree;
        const QStringList dropped{tree.AddFile(kCut, PatternBytes(10000, 2))};
        RecordingSink sink;
        Session session(sink, sink, sink);
        const UploadList list = TakeDrop(session.Record(), sink, dropped);
        session.TakeConfig(ConfigFor(server, true));

        EXPECT_FALSE(Transfer(session, list));

        EXPECT_EQ(sink.tearDowns.size(), 1);
        EXPECT_EQ(sink.tearDowns.value(0) == QStringLiteral("No files were transferred!"), c.sessionGoesOn)
            << sink.tearDowns.value(0).toStdString();
        EXPECT_TRUE(sink.LinesStartingWith(QStringLiteral("Connection lost")).isEmpty());
        EXPECT_EQ(CountOf(server.Commands(), QStringLiteral("USER tester")), 1);
        EXPECT_EQ(CountOf(server.Commands(), QStringLiteral("STOR ") + dropped.at(0)), 1);
    }
}

// The server goes once the loss is seen: every attempt fails, and the session ends with what the loss
// would have ended it with.
TEST(Reconnect, AfterThreeFailedAttemptsTheSessionEndsWithTheLossesOwnMessage)
{
    QString todaysMessage;
    for (const bool reconnect : {false, true}) {
        SCOPED_TRACE(reconnect ? "reconnect" : "no reconnect");
        FtpServerFixture server(FtpServerOptions().LoseOnce(Loss::DataOnly, 256 * 1024));
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        TempTree tree;
        const QStringList dropped{tree.AddFile(kCut, PatternBytes(32 * 1024 * 1024, 2))};
        RecordingSink sink;
        Session session(sink, sink, sink);
        const UploadList list = TakeDrop(session.Record(), sink, dropped);
        SessionConfig config = ConfigFor(server, reconnect);
        config.reconnectPauseUnitMs = 100;
        session.TakeConfig(config);
        QTimer stopAtTheLoss;
        stopAtTheLoss.setInterval(2);
        QObject::connect(&stopAtTheLoss, &QTimer::timeout, [&] {
            if (sink.LinesStartingWith(QStringLiteral("Connection lost (")).isEmpty())
                return;
            stopAtTheLoss.stop();
            server.Stop();
        });
        stopAtTheLoss.start();

        EXPECT_FALSE(Transfer(session, list));

        ASSERT_EQ(sink.tearDowns.size(), 1);
        if (!reconnect) {
            todaysMessage = sink.tearDowns.first();
            EXPECT_FALSE(todaysMessage.isEmpty());
            continue;
        }
        EXPECT_EQ(sink.tearDowns.first(), todaysMessage);
        const QStringList lost = sink.LinesStartingWith(QStringLiteral("Connection lost ("));
        ASSERT_EQ(lost.size(), 3) << sink.Log().join(QLatin1Char('\n')).toStdString();
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(lost.at(k).endsWith(QStringLiteral("). Reconnecting (%1 of 3)...").arg(k + 1)));
        EXPECT_TRUE(sink.Logged(QStringLiteral("Connection terminated")));
    }
}

TEST(Reconnect, AFurtherConnectionThatIsLostConnectsAgainOnItsOwnWhileTheOthersGoOn)
{
    FtpServerOptions options;
    options.LoseOnce(Loss::Both, 256 * 1024, 2);
    // Slow enough that each connection takes its share.
    options.readLimitBytesPerSecond = 20 * 1000 * 1000;
    FtpServerFixture server(options);
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TempTree tree;
    QStringList dropped;
    QList<QByteArray> contents;
    for (int k = 0; k < 6; ++k) {
        contents << PatternBytes(4 * 1024 * 1024 + k, k + 1);
        dropped << tree.AddFile(QStringLiteral("f%1.bin").arg(k), contents.last());
    }
    RecordingSink sink;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    session.TakeConfig(ConfigFor(server, true, 3));

    ASSERT_TRUE(Transfer(session, list)) << sink.tearDowns.join(QLatin1Char('|')).toStdString();

    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(Stored(server, dropped.at(k)) == contents.at(k)) << k;
    EXPECT_EQ(sink.summaries, QStringList{QStringLiteral("6 Files Were Uploaded.")});
    const QStringList lost = sink.LinesStartingWith(QStringLiteral("[2] Connection lost ("));
    EXPECT_EQ(lost.size(), 1) << sink.Log().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sink.Log().filter(QStringLiteral("Connection lost")).size(), 1);
    EXPECT_EQ(CountOf(server.Commands(), QStringLiteral("USER tester")), 4) << "three logins and one again";
}

// The server may still count the lost connection: a 421 or a refused login while connecting again is
// one failed attempt, and the next one goes on.
TEST(Reconnect, AServerThatTurnsTheFirstAttemptAwayIsTriedAgain)
{
    struct Case
    {
        const char* name;
        QString greeting;
        QString passReply;
        qsizetype logins; // USER lines in all
    };
    const Case cases[] = {
        {"421 greeting", QStringLiteral("421 Too many connections from this IP."), QString(), 2},
        {"530 to PASS", QString(), QStringLiteral("530 Login incorrect."), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerOptions options;
        options.LoseOnce(Loss::Both, 1024 * 1024);
        options.afterLossGreeting = c.greeting;
        options.afterLossPassReply = c.passReply;
        FtpServerFixture server(options);
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        TempTree tree;
        const QByteArray cut = PatternBytes(32 * 1024 * 1024, 2);
        const QStringList dropped{tree.AddFile(kCut, cut)};
        RecordingSink sink;
        Session session(sink, sink, sink);
        const UploadList list = TakeDrop(session.Record(), sink, dropped);
        session.TakeConfig(ConfigFor(server, true));

        ASSERT_TRUE(Transfer(session, list)) << sink.tearDowns.join(QLatin1Char('|')).toStdString();

        EXPECT_TRUE(Stored(server, dropped.at(0)) == cut);
        const QStringList lost = sink.LinesStartingWith(QStringLiteral("Connection lost ("));
        ASSERT_EQ(lost.size(), 2) << sink.Log().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lost.at(0).endsWith(QStringLiteral("). Reconnecting (1 of 3)...")));
        EXPECT_TRUE(lost.at(1).endsWith(QStringLiteral("). Reconnecting (2 of 3)...")));
        const QString reconnecting = QStringLiteral(". Reconnecting");
        EXPECT_EQ(lost.at(0).section(reconnecting, 0, 0), lost.at(1).section(reconnecting, 0, 0))
            << "both name the loss";
        EXPECT_EQ(CountOf(server.Commands(), QStringLiteral("USER tester")), c.logins);
    }
}

namespace {

// Ends the processes vsftpd runs a user's session in (they take the user's id once logged in): the
// session's connections go as on a crash of the server's side.
int KillSessionProcesses(const QString& user)
{
    const passwd* account = getpwnam(user.toLocal8Bit().constData());
    if (!account)
        return 0;
    int killed = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Uid:") && line.simplified().split(' ').value(1).toUInt() == account->pw_uid) {
                if (kill(pid, SIGKILL) == 0)
                    ++killed;
                break;
            }
        }
    }
    return killed;
}

} // namespace

TEST(Reconnect, AVsftpdSessionKilledInMidFileIsConnectedAgainAndTheFileArrivesWhole)
{
    const QString why = VsftpdFixture::Unavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    VsftpdFixture server;
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TempTree tree;
    const QStringList dropped{tree.AddMarkedSparseFile(kCut, 256 * 1024 * 1024),
                              tree.AddFile(kSmallAfter, PatternBytes(20000, 3))};
    RecordingSink sink;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    SessionConfig config = ConfigFor(server.Host(), server.PortText(), server.User(), server.Password());
    config.reconnect = true;
    session.TakeConfig(config);
    QTimer killInMidFile;
    killInMidFile.setInterval(1);
    int killed = 0;
    QObject::connect(&killInMidFile, &QTimer::timeout, [&] {
        if (QFileInfo(server.Root() + dropped.at(0)).size() < 8 * 1024 * 1024)
            return;
        killInMidFile.stop();
        killed = KillSessionProcesses(server.User());
    });
    killInMidFile.start();

    ASSERT_TRUE(Transfer(session, list)) << sink.tearDowns.join(QLatin1Char('|')).toStdString();

    EXPECT_GE(killed, 1);
    for (const QString& file : dropped) {
        QFile sent(file);
        QFile stored(server.Root() + file);
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly) && stored.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_TRUE(stored.readAll() == sent.readAll()) << file.toStdString();
    }
    EXPECT_EQ(sink.LinesStartingWith(QStringLiteral("Connection lost (")).size(), 1)
        << sink.Log().join(QLatin1Char('\n')).toStdString();
    const QStringList commands = server.Commands();
    const qsizetype second = commands.lastIndexOf(QStringLiteral("USER ") + server.User());
    ASSERT_GT(second, commands.indexOf(QStringLiteral("USER ") + server.User()));
    // vsftpd's log writes the password as "<password>".
    const QStringList login{QStringLiteral("USER ") + server.User(), QStringLiteral("PASS <password>"),
                            QStringLiteral("CWD /")};
    EXPECT_EQ(commands.mid(second),
              Then(login, InFolder(Then(Then(kAskAboutCut, kStoreCut), kStoreAfter), tree.Root())))
        << commands.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(commands.count(QStringLiteral("STOR ") + dropped.at(0)), 2);
}

// A file that changed while the connection was made again is not asked about: it goes again whole, as
// it now is; so does one sent in ASCII type.
TEST(Reconnect, AFileThatChangedOrIsSentInAsciiTypeGoesAgainWholeWithoutAQuestion)
{
    struct Case
    {
        const char* name;
        TransferMode mode;
        bool changeTheFile;
    };
    const Case cases[] = {
        {"changed", TransferMode::Binary, true},
        {"ascii type", TransferMode::ASCII, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerFixture server(FtpServerOptions().LoseOnce(Loss::Both, 1024 * 1024));
        ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
        TempTree tree;
        // Lines without carriage returns, the same in either type.
        QByteArray text;
        for (int k = 0; text.size() < 32 * 1024 * 1024; ++k)
            text += QByteArray("line ") + QByteArray::number(k) + '\n';
        const QString local = tree.AddFile(kCut, text);
        const QByteArray changed = text + "one line more\n";
        RecordingSink sink;
        Session session(sink, sink, sink);
        const UploadList list = TakeDrop(session.Record(), sink, {local});
        SessionConfig config = ConfigFor(server, true);
        config.transferMode = c.mode;
        config.reconnectPauseUnitMs = 200;
        session.TakeConfig(config);
        QTimer changeInThePause;
        changeInThePause.setInterval(2);
        QObject::connect(&changeInThePause, &QTimer::timeout, [&] {
            if (sink.LinesStartingWith(QStringLiteral("Connection lost (")).isEmpty())
                return;
            changeInThePause.stop();
            QFile file(local);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
            file.write("one line more\n");
        });
        if (c.changeTheFile)
            changeInThePause.start();

        ASSERT_TRUE(Transfer(session, list)) << sink.tearDowns.join(QLatin1Char('|')).toStdString();

        EXPECT_TRUE(Stored(server, local) == (c.changeTheFile ? changed : text));
        const QString type = c.mode == TransferMode::ASCII ? QStringLiteral("TYPE A") : QStringLiteral("TYPE I");
        EXPECT_EQ(
            FromSecondLogin(server.Commands()),
            InFolder(
                Then(kLogin, {type, QStringLiteral("EPSV"), QStringLiteral("STOR %1/cut.bin"), QStringLiteral("QUIT")}),
                tree.Root()))
            << server.Commands().join(QLatin1Char('\n')).toStdString();
    }
}

// The first login settled the encryption and the user trusted the server's certificate: the connection
// made again is encrypted the same way, with no second question.
TEST(Reconnect, AnEncryptedSessionConnectsAgainEncryptedWithoutAskingAgain)
{
    TestCertificate certificate;
    ASSERT_TRUE(certificate.Valid()) << certificate.ErrorText().toStdString();
    FtpServerOptions options;
    options.OfferTls(certificate.PemFile());
    options.LoseOnce(Loss::Both, 1024 * 1024);
    FtpServerFixture server(options);
    ASSERT_TRUE(server.Start()) << server.ErrorText().toStdString();
    TempTree tree;
    const QByteArray cut = PatternBytes(8 * 1024 * 1024, 2);
    const QStringList dropped{tree.AddFile(kCut, cut)};
    RecordingSink sink;
    sink.trustCertificates = true;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, dropped);
    SessionConfig config = ConfigFor(server, true);
    config.encryption = EncryptionMode::WhenOffered;
    session.TakeConfig(config);

    ASSERT_TRUE(Transfer(session, list)) << sink.tearDowns.join(QLatin1Char('|')).toStdString();

    EXPECT_TRUE(Stored(server, dropped.at(0)) == cut);
    EXPECT_EQ(sink.trustQuestions, 1);
    EXPECT_EQ(sink.LinesStartingWith(QStringLiteral("Connection lost (")).size(), 1)
        << sink.Log().join(QLatin1Char('\n')).toStdString();
    const QStringList commands = server.Commands();
    const qsizetype secondAuth = commands.lastIndexOf(QStringLiteral("AUTH TLS"));
    ASSERT_GT(secondAuth, commands.indexOf(QStringLiteral("AUTH TLS")))
        << commands.join(QLatin1Char('\n')).toStdString();
    const QStringList again = commands.mid(secondAuth);
    EXPECT_EQ(again.mid(0, 5),
              QStringList({QStringLiteral("AUTH TLS"), QStringLiteral("USER tester"), QStringLiteral("PASS secret"),
                           QStringLiteral("PBSZ 0"), QStringLiteral("PROT P")}))
        << commands.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(again.contains(QStringLiteral("STOR ") + dropped.at(0)));
}
