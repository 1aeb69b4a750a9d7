#include "common/program_side.h"

#include "common/bench_ftp.h"
#include "engine/drop_loop.h"
#include "engine/session.h"
#include "ftp/certificate_facts.h"
#include "platform/drop_queue.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "settings/connection_options.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"
#include "settings/transfer_mode.h"
#include "windows/frm_main.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"
#include "windows/program_session_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
const QString kProfile = QStringLiteral("Benchmark vsftpd");
// A session that has not begun this long after its drop was taken never will.
constexpr int kNoSessionMs = 5000;
constexpr int kSessionLimitMs = 600000;

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The program's settings and data go to a folder of this run, never the user's.
void UseSettingsFolder(const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("/config"));
    QDir().mkpath(folder + QStringLiteral("/data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
}

bool WriteProfile(const BenchServer& server, const QString& startDirectory)
{
    SettingsStore store;
    if (!WritePlainBenchProfile(store, kProfile, {server.port, server.user, server.password, server.host},
                                startDirectory))
        return false;
    store.SaveValue(kProfile, kDataConnectionKey, DataConnectionModeCode(BenchDataConnection()));
    // Simultaneous transfers, when the benchmark asks for them; a profile without the key sends one at a time.
    const QString connections = qEnvironmentVariable("DROPVANE_BENCH_CONNECTIONS");
    if (!connections.isEmpty())
        store.SaveValue(kProfile, kConnectionsKey, connections);
    store.SaveValue(kSetupSection, kVerifyUploadsKey, BenchVerifyUploads() ? QStringLiteral("1") : QStringLiteral("0"));
    // An SFTP benchmark's profile: its key file, and the server's host key trusted beforehand.
    if (qEnvironmentVariable("DROPVANE_BENCH_PROTOCOL") == QLatin1String("sftp")) {
        store.SaveValue(kProfile, kProtocolKey, QStringLiteral("sftp"));
        store.SaveValue(kProfile, kKeyFileKey, qEnvironmentVariable("DROPVANE_BENCH_KEY_FILE"));
        store.SaveValue(kProfile, kTrustedHostKeyKey, qEnvironmentVariable("DROPVANE_BENCH_TRUSTED_HOST_KEY"));
    }
    // What the profile does with files already on the server, when the benchmark asks (its stored code).
    const QString existingFiles = qEnvironmentVariable("DROPVANE_BENCH_EXISTING_FILES");
    if (!existingFiles.isEmpty())
        store.SaveValue(kProfile, kExistingFilesKey, existingFiles);
    if (server.Tls()) {
        // The benchmark's own self-signed certificate, trusted beforehand so that no window asks.
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(server.tlsCertificate);
        if (certificates.isEmpty())
            return false;
        store.SaveValue(kProfile, kEncryptionKey, EncryptionModeCode(EncryptionMode::Required));
        store.SaveValue(kProfile, kTrustedCertificateKey, CertificateFingerprint(certificates.first()));
    }
    return true;
}

// Watches the session from timers that run inside its waits and between its blocks: answers the
// confirmation, and marks the program's exit once the summary is shown, the session failed, or it
// never began.
class SessionWatcher
{
public:
    SessionWatcher()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] { Look(); });
        poll.start(2);
    }

    void Start() { clock.start(); }

    QString profileSeen;
    bool done = false;
    bool ok = false;
    QString why;
    double wallSeconds = 0;
    double cpuAtStart = 0;
    double cpuSeconds = 0;

private:
    void Look()
    {
        if (done)
            return;
        QString unexpected;
        if (AnswerUploadConfirmation(unexpected)) {
            if (!unexpected.isEmpty())
                Finish(false, unexpected);
            return;
        }
        if (FTPStatus* status = LoadedStatusWindow()) {
            sawSession = true;
            if (status->Close->isEnabled() && status->Status->text().endsWith(QStringLiteral("Uploaded.")))
                Finish(true, QString());
        }
        if (FTPError* error = LoadedErrorWindow(); error && error->isVisible()) {
            Finish(false, error->label1->toPlainText().simplified());
            return;
        }
        if (!sawSession && DropQueue::Instance().IsEmpty() && ActiveWaitCount() == 0
            && clock.elapsed() > kNoSessionMs) {
            Finish(false,
                   QStringLiteral("the drop was taken but no session began (this build's session run does "
                                  "not upload); %1")
                       .arg(profileSeen));
        }
        if (clock.elapsed() > kSessionLimitMs)
            Finish(false, QStringLiteral("the session did not end in time"));
    }

    void Finish(bool succeeded, const QString& reason)
    {
        wallSeconds = double(clock.nsecsElapsed()) / 1e9;
        cpuSeconds = ProcessCpuSeconds() - cpuAtStart;
        done = true;
        ok = succeeded;
        why = reason;
        poll.stop();
        MarkProgramExit();
    }

    QTimer poll;
    QElapsedTimer clock;
    bool sawSession = false;
};
} // namespace

int RunProgramSide(const QStringList& dropPaths, const QString& startDirectory)
{
    BenchServer server;
    if (!server.FromEnvironment("program side"))
        return 2;
    QTemporaryDir settings;
    UseSettingsFolder(settings.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "dropvane-bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dropvane"));
    QApplication::setOrganizationName(QStringLiteral("Dropvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (!WriteProfile(server, startDirectory)) {
        std::printf("program: ok=0 why=the-password-could-not-be-stored\n");
        return 1;
    }

    frmMain mainWindow;
    mainWindow.Load();
    SessionWatcher watcher;
    watcher.profileSeen
        = QStringLiteral("profile \"%1\": %2:%3, user %4")
              .arg(mainWindow.server_list(), mainWindow.hostname(), mainWindow.port(), mainWindow.UserName());
    watcher.cpuAtStart = ProcessCpuSeconds();
    watcher.Start();
    DropQueue::Instance().Push(dropPaths);
    // What the session counted and logged, as it was when the session ended however it ended.
    SessionRecord seen;
    RunDropLoop(mainWindow.SessionWindows(), [&seen](Session& session, const UploadList& uploadList) {
        struct NoteAtEnd
        {
            const Session& session;
            SessionRecord& seen;
            ~NoteAtEnd() { seen = session.Record(); }
        } note{session, seen};
        RunSession(session, uploadList);
    });

    // A run that is to measure one kind of data connection must not measure another.
    // Over several connections each line begins with its connection's number.
    static const QRegularExpression passiveCommand(QStringLiteral("\r\n(\\[\\d\\] )?(EPSV|PASV)"));
    const bool passiveSeen = seen.SessionLog.contains(passiveCommand);
    // Auto takes active mode here: both ends on loopback, or both in private networks.
    if (watcher.ok && passiveSeen != (BenchDataConnection() == DataConnectionMode::Passive)) {
        std::printf("program: ok=0 why=the session did not use the data connection asked for\n");
        return 1;
    }
    if (!watcher.ok) {
        const QString why = watcher.why.isEmpty() ? QStringLiteral("the program ended first") : watcher.why;
        std::printf("program: ok=0 why=%s\n", qPrintable(why));
        return 1;
    }
    std::printf("program: ok=1 wall=%.6f cpu=%.6f files=%lld bytes=%lld\n", watcher.wallSeconds, watcher.cpuSeconds,
                static_cast<long long>(seen.UploadedFileCount), static_cast<long long>(seen.UploadedByteTotal));
    return 0;
}

DataConnectionMode BenchDataConnection()
{
    const QString asked = qEnvironmentVariable("DROPVANE_BENCH_DATA_CONNECTION");
    if (asked == QLatin1String("passive"))
        return DataConnectionMode::Passive;
    if (asked == QLatin1String("auto"))
        return DataConnectionMode::Auto;
    return DataConnectionMode::Active;
}

bool BenchVerifyUploads()
{
    return qEnvironmentVariable("DROPVANE_BENCH_VERIFY_UPLOADS") != QLatin1String("0");
}

bool AnswerUploadConfirmation(QString& unexpected)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return false;
    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
        yes->click();
    else
        unexpected = QStringLiteral("unexpected message: ") + box->text().simplified();
    return true;
}

QStringList ProgramSideArguments(const QString& startDirectory, const QStringList& dropPaths)
{
    return QStringList{QStringLiteral("--program-side"), startDirectory} + dropPaths;
}

int RunProgramSideIfAsked(int argc, char** argv)
{
    if (argc < 3 || QString::fromLocal8Bit(argv[1]) != QStringLiteral("--program-side"))
        return -1;
    QStringList paths;
    for (int k = 3; k < argc; ++k)
        paths << QString::fromLocal8Bit(argv[k]);
    return RunProgramSide(paths, QString::fromLocal8Bit(argv[2]));
}

bool WritePlainBenchProfile(SettingsStore& store, const QString& profile, const BenchLogin& login,
                            const QString& startDirectory)
{
    bool failed = false;
    const QString password = EncodeStoredPassword(login.password, &failed);
    if (failed)
        return false;
    store.SaveValue(kServerNamesSection, kDummyKey, kServerNamesValue);
    store.SaveValue(kServerNamesSection, profile, kServerNamesValue);
    store.SaveValue(profile, kHostnameKey, login.host);
    store.SaveValue(profile, kPortKey, login.port);
    store.SaveValue(profile, kUsernameKey, login.user);
    store.SaveValue(profile, kPasswordKey, password);
    store.SaveValue(profile, kStartdirKey, startDirectory);
    store.SaveValue(profile, kBinarycheckKey, TransferModeCode(TransferMode::Binary));
    store.SaveValue(kSetupSection, kLastServerKey, profile);
    return true;
}
