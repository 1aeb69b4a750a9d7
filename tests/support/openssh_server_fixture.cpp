#include "support/openssh_server_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kStartMs = 20000;
constexpr int kStopMs = 5000;
const QString kSshd = QStringLiteral("/usr/sbin/sshd");
const QString kKeygen = QStringLiteral("/usr/bin/ssh-keygen");

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool RunKeygen(const QStringList& arguments, QString& errorText, QByteArray* output = nullptr)
{
    QProcess keygen;
    keygen.start(kKeygen, arguments);
    if (!keygen.waitForFinished(20000) || keygen.exitStatus() != QProcess::NormalExit || keygen.exitCode() != 0) {
        errorText = QStringLiteral("ssh-keygen %1 failed: %2")
                        .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(keygen.readAllStandardError()));
        return false;
    }
    if (output)
        *output = keygen.readAllStandardOutput();
    return true;
}

bool MakeKey(const QString& file, const QString& passphrase, QString& errorText)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral(".pub"));
    return RunKeygen({QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                      passphrase, QStringLiteral("-C"), QStringLiteral("dropvane-test"), QStringLiteral("-f"), file},
                     errorText);
}

QString RunningUserName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QByteArray ReadAll(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}
} // namespace

OpenSshServerFixture::OpenSshServerFixture() = default;

OpenSshServerFixture::~OpenSshServerFixture()
{
    Stop();
}

QString OpenSshServerFixture::Unavailable()
{
    if (!QFile::exists(kSshd))
        return QStringLiteral("sshd is not installed (package openssh-server)");
    if (!QFile::exists(kKeygen))
        return QStringLiteral("ssh-keygen is not installed (package openssh-client)");
    if (::getuid() == 0)
        return ThrowawayUser::Unavailable();
    return QString();
}

QString OpenSshServerFixture::User() const
{
    return account ? account->Name() : RunningUserName();
}

QString OpenSshServerFixture::Password() const
{
    return account ? account->Password() : QString();
}

QString OpenSshServerFixture::Root() const
{
    return account ? account->Home() : ownRoot.path();
}

bool OpenSshServerFixture::MakeHostKey()
{
    return MakeKey(WorkFile(QStringLiteral("host_ed25519")), QString(), errorText);
}

bool OpenSshServerFixture::MakeKeys()
{
    if (QFile::exists(KeyFile()))
        return true;
    if (!MakeHostKey() || !MakeKey(KeyFile(), QString(), errorText)
        || !MakeKey(PassphraseKeyFile(), KeyPassphrase(), errorText))
        return false;
    QFile authorized(WorkFile(QStringLiteral("authorized_keys")));
    if (!authorized.open(QIODevice::WriteOnly)) {
        errorText = QStringLiteral("authorized_keys cannot be written");
        return false;
    }
    authorized.write(ReadAll(KeyFile() + QStringLiteral(".pub")));
    authorized.write(ReadAll(PassphraseKeyFile() + QStringLiteral(".pub")));
    authorized.close();
    // sshd reads the authorised keys as the user it logs in.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(authorized.fileName()).constData(), 0644);
    return true;
}

QString OpenSshServerFixture::SftpService() const
{
    if (readLimitBytesPerSecond <= 0)
        return QStringLiteral("internal-sftp");
    return QStringLiteral("/usr/bin/python3 %1/slow_sftp_server.py %2")
        .arg(QStringLiteral(DROPVANE_FIXTURES_DIR))
        .arg(readLimitBytesPerSecond);
}

bool OpenSshServerFixture::WriteConfiguration()
{
    QFile config(WorkFile(QStringLiteral("sshd_config")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        errorText = QStringLiteral("sshd_config cannot be written");
        return false;
    }
    QStringList lines{
        QStringLiteral("ListenAddress 127.0.0.1:%1").arg(port),
        QStringLiteral("HostKey ") + WorkFile(QStringLiteral("host_ed25519")),
        QStringLiteral("PidFile none"),
        QStringLiteral("UsePAM no"),
        QStringLiteral("StrictModes no"),
        QStringLiteral("PubkeyAuthentication yes"),
        QStringLiteral("AuthorizedKeysFile ") + WorkFile(QStringLiteral("authorized_keys")),
        QStringLiteral("PasswordAuthentication ") + QLatin1String(account ? "yes" : "no"),
        QStringLiteral("KbdInteractiveAuthentication no"),
        QStringLiteral("PermitRootLogin no"),
        QStringLiteral("AllowUsers ") + User(),
        QStringLiteral("Subsystem sftp ") + SftpService(),
        QStringLiteral("ForceCommand ") + SftpService(),
        QStringLiteral("AllowTcpForwarding no"),
        QStringLiteral("X11Forwarding no"),
        QStringLiteral("PrintMotd no"),
        QStringLiteral("MaxStartups 64"),
        QStringLiteral("MaxSessions 64"),
        QStringLiteral("LogLevel VERBOSE"),
    };
    lines += extraConfiguration;
    config.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return true;
}

bool OpenSshServerFixture::StartServer()
{
    if (!WriteConfiguration())
        return false;
    if (::getuid() == 0)
        QDir().mkpath(QStringLiteral("/run/sshd"));
    const QString log = WorkFile(QStringLiteral("sshd.log"));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(WorkFile(QStringLiteral("sshd.out")));
    // A test process that dies takes its sshd with it.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(kSshd,
                  {QStringLiteral("-D"), QStringLiteral("-f"), WorkFile(QStringLiteral("sshd_config")),
                   QStringLiteral("-E"), log});
    if (!process.waitForStarted(kStartMs)) {
        errorText = process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running) {
            errorText = QStringLiteral("sshd ended: ") + QString::fromUtf8(ReadAll(log))
                + QString::fromUtf8(ReadAll(WorkFile(QStringLiteral("sshd.out"))));
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(Host(), port);
        if (probe.waitForConnected(200)) {
            // Read the banner, so that sshd does not log the probe as a failed connection only later.
            probe.waitForReadyRead(2000);
            probe.abort();
            return true;
        }
        QThread::msleep(50);
    }
    errorText = QStringLiteral("sshd did not listen in time");
    return false;
}

bool OpenSshServerFixture::Start()
{
    Stop();
    errorText = Unavailable();
    if (!errorText.isEmpty())
        return false;
    if (!dir.isValid() || !ownRoot.isValid()) {
        errorText = QStringLiteral("no temporary folder");
        return false;
    }
    if (!MakeKeys())
        return false;
    if (::getuid() == 0) {
        account.emplace(QStringLiteral("dvssh"), QStringLiteral("Dropvane sshd test user"));
        if (!account->Create() || !account->SetRandomPassword()) {
            errorText = account->ErrorText();
            account.reset();
            return false;
        }
    }
    port = FreePort();
    if (port == 0) {
        errorText = QStringLiteral("no free port");
        return false;
    }
    if (!StartServer()) {
        Stop();
        return false;
    }
    return true;
}

bool OpenSshServerFixture::RestartWithNewHostKey()
{
    const quint16 kept = port;
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        process.waitForFinished(kStopMs);
    }
    if (!MakeHostKey())
        return false;
    port = kept;
    return StartServer();
}

void OpenSshServerFixture::Stop()
{
    if (process.state() != QProcess::NotRunning) {
        KillSessionProcesses();
        process.terminate();
        if (!process.waitForFinished(kStopMs)) {
            process.kill();
            process.waitForFinished(kStopMs);
        }
    }
    if (account)
        account->Remove();
    port = 0;
}

int OpenSshServerFixture::KillSessionProcesses()
{
    const qint64 listener = process.processId();
    if (listener <= 0)
        return 0;
    // Every descendant: the connection's monitor and the process that runs as the user.
    QList<qint64> found;
    QList<qint64> parents{listener};
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeFirst();
        const QByteArray children = ReadAll(QStringLiteral("/proc/%1/task/%1/children").arg(parent)).trimmed();
        for (const QByteArray& child : children.split(' ')) {
            bool ok = false;
            const qint64 pid = child.toLongLong(&ok);
            if (ok && pid > 0) {
                found << pid;
                parents << pid;
            }
        }
    }
    int killed = 0;
    for (const qint64 pid : found) {
        if (::kill(static_cast<pid_t>(pid), SIGKILL) == 0)
            ++killed;
    }
    return killed;
}

QString OpenSshServerFixture::HostKeyFingerprint() const
{
    QString error;
    QByteArray output;
    if (!RunKeygen({QStringLiteral("-lf"), WorkFile(QStringLiteral("host_ed25519.pub"))}, error, &output))
        return QString();
    // "256 SHA256:... comment (ED25519)"
    const QList<QByteArray> words = output.split(' ');
    return words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
}

QString OpenSshServerFixture::KnownHostsLine() const
{
    const QList<QByteArray> words = ReadAll(WorkFile(QStringLiteral("host_ed25519.pub"))).trimmed().split(' ');
    if (words.size() < 2)
        return QString();
    return QStringLiteral("[%1]:%2 %3 %4")
        .arg(Host())
        .arg(port)
        .arg(QString::fromLatin1(words.at(0)), QString::fromLatin1(words.at(1)));
}

QString OpenSshServerFixture::Log() const
{
    return QString::fromUtf8(ReadAll(WorkFile(QStringLiteral("sshd.log"))));
}
