// What a lost connection costs a session that connects again: one 256 MiB file uploaded by the engine on
// its worker (as the program runs a session, Reconnect on) to the tests' FTP server, once uncut and once
// with the server losing the control and data connections after 128 MiB of the file. Printed as ratios
// of the cut upload to the uncut one: the bytes the server received in all (every STOR's data, over
// every connection) and the time from the drop to the summary, also less the pause before the first
// attempt to connect again. Sending the cut file again whole gives
// about 1.5 for the bytes; going on from where the file was cut, about 1.0. Each side runs
// DROPVANE_BENCH_ROUNDS times (3); the medians are compared. Figures only: nothing fails for them, but a
// file that does not arrive whole fails the run.

#ifdef DROPVANE_BENCH_TEST_SUPPORT
#include "engine/session.h"
#include "engine/take_drop.h"
#include "engine/transfer_engine.h"
#include "platform/unwind.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>
#endif

#include <QCoreApplication>
#include <cstdio>

#ifdef DROPVANE_BENCH_TEST_SUPPORT
namespace {

constexpr qint64 kFileBytes = 256LL * 1024 * 1024;
constexpr qint64 kCutAfterBytes = kFileBytes / 2;

// The windows' side as the engine sees it: only the end is kept.
class EndSink : public SessionEvents, public SessionRequests, public SessionStartWindows
{
public:
    void SessionStarted() override { }
    void ConnectStarted() override { }
    void ConnectCountdown(int /*secondsLeft*/) override { }
    void LoginEnded() override { }
    void StatusChanged(const QString& /*text*/, StatusPaint /*paint*/) override { }
    void LogLine(const QString& /*text*/) override { }
    void EntryNoted(const QString& /*localPath*/, const QString& /*noteEnding*/) override { }
    void FileStarted(const FileStart& /*file*/) override { }
    void FileSending(int /*connection*/) override { }
    void FileProgressed(const FileProgress& /*progress*/) override { }
    void FileEnded(const FileEnd& /*file*/) override { }
    void ProfileChosen(const ProfileChoice& /*choice*/) override { }
    void SessionStopped() override { }
    void SessionSummarised(const SessionSummary& /*summary*/) override { }
    void SessionTornDown(const SessionTearDown& tearDown) override { tornDown = tearDown.message; }
    void RequestTrustCertificate(const UntrustedCertificate& /*certificate*/, RequestReply<bool> reply) override
    {
        reply.Give(false);
    }
    void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) override { reply.Give({}); }
    const ProfileEditorView* Editor() const override { return nullptr; }
    bool ConfirmUpload(const QString& /*prompt*/, const QString& /*details*/) override { return true; }

    QString tornDown;
};

struct Upload
{
    bool ok = false;
    QString why;
    double seconds = 0;
    qint64 receivedBytes = 0;
};

QByteArray FileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

Upload RunUpload(const QString& localPath, const QByteArray& localHash, bool cut, const QString& countFile)
{
    Upload upload;
    QFile::remove(countFile);
    FtpServerOptions options;
    options.receivedTotalFile = countFile;
    if (cut)
        options.LoseOnce(FtpServerOptions::LossOnce::Both, kCutAfterBytes);
    FtpServerFixture server(options);
    if (!server.Start()) {
        upload.why = server.ErrorText();
        return upload;
    }
    EndSink sink;
    Session session(sink, sink, sink);
    const UploadList list = TakeDrop(session.Record(), sink, {localPath});
    SessionConfig config;
    config.host = server.Host();
    config.portText = server.PortText();
    config.userName = server.User();
    config.password = server.Password();
    config.startDirectory = QStringLiteral("/");
    config.transferMode = TransferMode::Binary;
    config.dataConnection = DataConnectionMode::Passive;
    config.connectTimeoutSeconds = 30;
    config.reconnect = true;
    session.TakeConfig(config);

    QElapsedTimer clock;
    clock.start();
    try {
        RunTransferOnWorker(session, list);
    } catch (const SessionUnwind&) {
        ClearSessionAbandoned();
        upload.why = QStringLiteral("the session ended: ") + sink.tornDown;
        return upload;
    }
    upload.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    QFile count(countFile);
    if (count.open(QIODevice::ReadOnly))
        upload.receivedBytes = count.readAll().trimmed().toLongLong();
    if (FileHash(server.Root() + localPath) != localHash) {
        upload.why = QStringLiteral("the file did not arrive whole");
        return upload;
    }
    upload.ok = true;
    return upload;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Rounds()
{
    bool number = false;
    const int rounds = qEnvironmentVariableIntValue("DROPVANE_BENCH_ROUNDS", &number);
    return number && rounds > 0 ? rounds : 3;
}

} // namespace
#endif

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifndef DROPVANE_BENCH_TEST_SUPPORT
    std::printf("reconnect_cut: not measured: built without the tests' support library (configure with "
                "-DDROPVANE_TESTS=ON)\n");
    return 0;
#else
    QTemporaryDir scratch;
    const QString localPath = scratch.filePath(QStringLiteral("cut.bin"));
    {
        QFile file(localPath);
        if (!file.open(QIODevice::WriteOnly)) {
            std::printf("reconnect_cut: could not write the file to upload\n");
            return 1;
        }
        // Bytes that differ from block to block, so a misplaced block shows.
        constexpr qint64 kBlockBytes = 1024 * 1024;
        for (qint64 k = 0; k < kFileBytes / kBlockBytes; ++k)
            file.write(PatternBytes(kBlockBytes, static_cast<quint32>(k + 1)));
    }
    const QByteArray localHash = FileHash(localPath);
    std::vector<double> uncutSeconds;
    std::vector<double> cutSeconds;
    std::vector<double> uncutBytes;
    std::vector<double> cutBytes;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        for (const bool cut : {false, true}) {
            const Upload upload = RunUpload(localPath, localHash, cut, scratch.filePath(QStringLiteral("received")));
            if (!upload.ok) {
                std::printf("reconnect_cut: the %s upload failed: %s\n", cut ? "cut" : "uncut",
                            upload.why.toLocal8Bit().constData());
                return 1;
            }
            (cut ? cutSeconds : uncutSeconds).push_back(upload.seconds);
            (cut ? cutBytes : uncutBytes).push_back(static_cast<double>(upload.receivedBytes));
        }
    }
    const double uncutTime = Median(uncutSeconds);
    const double cutTime = Median(cutSeconds);
    const double uncutReceived = Median(uncutBytes);
    const double cutReceived = Median(cutBytes);
    std::printf("reconnect_cut: 256 MiB, cut after 128 MiB, %d rounds (medians)\n", rounds);
    std::printf("  bytes received: cut %.0f, uncut %.0f: ratio %.2f\n", cutReceived, uncutReceived,
                cutReceived / uncutReceived);
    std::printf("  time: cut %.2f s, uncut %.2f s: ratio %.2f\n", cutTime, uncutTime, cutTime / uncutTime);
    // The first attempt waits one pause unit before it connects: what is left is what the loss costs.
    const double pause = SessionConfig().reconnectPauseUnitMs / 1000.0;
    std::printf("  time less the %.1f s pause before reconnecting: ratio %.2f\n", pause, (cutTime - pause) / uncutTime);
    return 0;
#endif
}
