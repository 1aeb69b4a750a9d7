// The second drop of the same files with "skip same" against servers without folder listings (vsftpd,
// and pyftpdlib without MLST), run on its worker as the program runs it: the files of a folder are
// asked about in bursts of SIZE and then MDTM, TYPE goes out once, nothing is stored again but the one
// file that changed, and a server that answers a burst out of step is asked one command at a time with
// the same outcome.

#include "engine/session.h"
#include "engine/take_drop.h"
#include "engine/transfer_engine.h"
#include "ftp/remote_file_texts.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "support/vsftpd_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

constexpr int kFiles = 40;
constexpr int kChanged = 5;
constexpr int kBurstFiles = 32;
constexpr qint64 kFileBytes = 1024;

// The windows' side as the engine sees it: the log and each file's end. Questions are answered no.
class RecordingSink : public SessionEvents, public SessionRequests, public SessionStartWindows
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
    void FileStarted(const FileStart& /*file*/) override { }
    void FileSending(int /*connection*/) override { }
    void FileProgressed(const FileProgress& /*progress*/) override { }
    void FileEnded(const FileEnd& file) override
    {
        const std::lock_guard lock(mutex);
        ends << file;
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
    QList<FileEnd> ends;
    QStringList summaries;
    QStringList tearDowns;
};

// One of the servers without MLSD, as the test needs it.
struct Server
{
    std::unique_ptr<FtpServerFixture> pyftpdlib;
    std::unique_ptr<VsftpdFixture> vsftpd;

    QString Host() const { return pyftpdlib ? pyftpdlib->Host() : vsftpd->Host(); }
    QString PortText() const { return pyftpdlib ? pyftpdlib->PortText() : vsftpd->PortText(); }
    QString User() const { return pyftpdlib ? pyftpdlib->User() : vsftpd->User(); }
    QString Password() const { return pyftpdlib ? pyftpdlib->Password() : vsftpd->Password(); }
    QString Root() const { return pyftpdlib ? pyftpdlib->Root() : vsftpd->Root(); }
    QStringList Commands() const { return pyftpdlib ? pyftpdlib->Commands() : vsftpd->Commands(); }
};

enum class Kind
{
    Vsftpd,
    Pyftpdlib,
    PyftpdlibDroppingAReply,
    PyftpdlibDoublingAReply,
};

struct ProbeCase
{
    const char* name;
    Kind kind;
    // The burst is answered out of step: the session asks one command at a time after it.
    bool outOfStep;
};

void PrintTo(const ProbeCase& c, std::ostream* out)
{
    *out << c.name;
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

QByteArray Stored(const Server& server, const QString& localPath)
{
    QFile file(server.Root() + localPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Commands(const QString& verb, const QStringList& paths)
{
    QStringList commands;
    for (const QString& path : paths)
        commands << verb + QLatin1Char(' ') + path;
    return commands;
}

// A burst as the server receives it: SIZE for every file, NOOP, MDTM for every file, NOOP (all are there).
QStringList Burst(const QStringList& paths)
{
    return Commands(QStringLiteral("SIZE"), paths) + QStringList{QStringLiteral("NOOP")}
    + Commands(QStringLiteral("MDTM"), paths) + QStringList{QStringLiteral("NOOP")};
}

// The second session's commands from its TYPE to QUIT.
QStringList SecondSessionFromType(const QStringList& commands, const QString& user)
{
    const qsizetype first = commands.indexOf(QStringLiteral("USER ") + user);
    const qsizetype second = commands.indexOf(QStringLiteral("USER ") + user, first + 1);
    const qsizetype type = commands.indexOf(QStringLiteral("TYPE I"), second);
    if (second < 0 || type < 0)
        return {};
    QStringList from;
    for (const QString& command : commands.mid(type)) {
        if (!command.startsWith(QLatin1String("OPTS ")))
            from << command;
    }
    return from;
}

class ProbeAheadTest : public ::testing::TestWithParam<ProbeCase>
{
protected:
    void SetUp() override
    {
        const ProbeCase& c = GetParam();
        if (c.kind == Kind::Vsftpd) {
            const QString why = VsftpdFixture::Unavailable();
            if (!why.isEmpty())
                GTEST_SKIP() << why.toStdString();
            server.vsftpd = std::make_unique<VsftpdFixture>();
            ASSERT_TRUE(server.vsftpd->Start()) << server.vsftpd->ErrorText().toStdString();
            return;
        }
        FtpServerOptions options = FtpServerOptions().NoMlst();
        if (c.kind == Kind::PyftpdlibDroppingAReply)
            options.AnswerBurstWrongly(FtpServerOptions::BurstFault::DropReply);
        if (c.kind == Kind::PyftpdlibDoublingAReply)
            options.AnswerBurstWrongly(FtpServerOptions::BurstFault::DoubleReply);
        server.pyftpdlib = std::make_unique<FtpServerFixture>(options);
        ASSERT_TRUE(server.pyftpdlib->Start()) << server.pyftpdlib->ErrorText().toStdString();
    }

    SessionConfig Config() const
    {
        SessionConfig config;
        config.host = server.Host();
        config.portText = server.PortText();
        config.userName = server.User();
        config.password = server.Password();
        config.startDirectory = QStringLiteral("/");
        config.transferMode = TransferMode::Binary;
        config.dataConnection = DataConnectionMode::Passive;
        config.connectTimeoutSeconds = 10;
        config.fileHandling = {ExistingFiles::SkipSame, false, false};
        return config;
    }

    // One session of the dropped files; its sink is kept for the checks.
    bool Drop(RecordingSink& sink, const QStringList& dropped)
    {
        Session session(sink, sink, sink);
        const UploadList list = TakeDrop(session.Record(), sink, dropped);
        session.TakeConfig(Config());
        return Transfer(session, list);
    }

    Server server;
};

TEST_P(ProbeAheadTest, TheSecondDropSkipsTheSameFilesAndSendsTheChangedOne)
{
    const ProbeCase& c = GetParam();
    TempTree tree;
    QStringList dropped;
    for (int k = 0; k < kFiles; ++k)
        dropped << tree.AddFile(QStringLiteral("file%1.bin").arg(k, 2, 10, QLatin1Char('0')),
                                PatternBytes(kFileBytes, k + 1));
    RecordingSink first;
    ASSERT_TRUE(Drop(first, dropped)) << first.tearDowns.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(first.summaries, QStringList{QStringLiteral("%1 Files Were Uploaded.").arg(kFiles)});
    const QByteArray changed = PatternBytes(kFileBytes + 10, 99);
    {
        QFile file(dropped.at(kChanged));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(changed);
    }

    RecordingSink second;
    ASSERT_TRUE(Drop(second, dropped)) << second.tearDowns.join(QLatin1Char('|')).toStdString();

    EXPECT_EQ(second.summaries, QStringList{QStringLiteral("1 File Was Uploaded.")});
    ASSERT_EQ(second.ends.size(), kFiles);
    for (int k = 0; k < kFiles; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(second.ends.at(k).localPath, dropped.at(k));
        EXPECT_EQ(second.ends.at(k).stored, k == kChanged);
        EXPECT_EQ(second.ends.at(k).noteEnding, k == kChanged ? QString() : AlreadyThereNoteEnding());
        EXPECT_EQ(Stored(server, dropped.at(k)), k == kChanged ? changed : PatternBytes(kFileBytes, k + 1));
    }

    const QStringList commands = SecondSessionFromType(server.Commands(), server.User());
    const QStringList inBurst = dropped.mid(0, kBurstFiles);
    const QStringList afterBurst = dropped.mid(kBurstFiles);
    const QStringList storeChanged{QStringLiteral("EPSV"), QStringLiteral("STOR ") + dropped.at(kChanged)};
    QStringList expected{QStringLiteral("TYPE I")};
    if (!c.outOfStep) {
        expected << Burst(inBurst) << storeChanged << Burst(afterBurst);
    } else {
        // The burst as it went out, then every file on its own, as a server that answers one command at
        // a time is asked.
        expected << Commands(QStringLiteral("SIZE"), inBurst) << QStringLiteral("NOOP");
        for (int k = 0; k < kFiles; ++k) {
            expected << QStringLiteral("SIZE ") + dropped.at(k) << QStringLiteral("MDTM ") + dropped.at(k);
            if (k == kChanged)
                expected << storeChanged;
        }
    }
    expected << QStringLiteral("QUIT");
    EXPECT_EQ(commands, expected) << server.Commands().join(QLatin1Char('\n')).toStdString();

    // The log shows each probe with its own reply right after it, burst or not.
    for (const QString& path : dropped) {
        for (const QString& verb : {QStringLiteral("SIZE "), QStringLiteral("MDTM ")}) {
            const qsizetype at = second.log.lastIndexOf(verb + path);
            ASSERT_GE(at, 0) << (verb + path).toStdString();
            ASSERT_LT(at + 1, second.log.size());
            EXPECT_TRUE(second.log.at(at + 1).startsWith(QLatin1String("213 "))) << second.log.at(at + 1).toStdString();
            if (verb == QLatin1String("SIZE ") && path != dropped.at(kChanged)) {
                EXPECT_EQ(second.log.at(at + 1).mid(4).trimmed(), QString::number(kFileBytes));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ProbeAheadTest,
    ::testing::Values(ProbeCase{"vsftpd", Kind::Vsftpd, false},
                      ProbeCase{"pyftpdlib_without_MLST", Kind::Pyftpdlib, false},
                      ProbeCase{"a_reply_dropped_in_the_burst", Kind::PyftpdlibDroppingAReply, true},
                      ProbeCase{"a_reply_doubled_in_the_burst", Kind::PyftpdlibDoublingAReply, true}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

} // namespace
