#include "support/vsftpd_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
// Marks the accounts this fixture makes, so one left behind by a killed run can be recognised.
const QString kAccountComment = QStringLiteral("Dropvane vsftpd test user");
constexpr int kToolMs = 30000;
constexpr int kStartMs = 20000;
constexpr int kStopMs = 5000;

QString RandomText(int length, const QString& alphabet)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(QRandomGenerator::global()->bounded(static_cast<int>(alphabet.size())));
    return text;
}

// Runs a system tool; false with what it said when it did not succeed.
bool RunTool(const QString& program, const QStringList& arguments, QString& error, const QByteArray& input = {})
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForStarted(kToolMs)) {
        error = program + QStringLiteral(": ") + tool.errorString();
        return false;
    }
    if (!input.isEmpty())
        tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(kToolMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        error = program + QStringLiteral(" failed: ") + QString::fromUtf8(tool.readAll());
        return false;
    }
    return true;
}

// Accounts of earlier runs that were killed before they could remove them: their folder is gone.
void RemoveStaleAccounts()
{
    QStringList stale;
    setpwent();
    while (const passwd* entry = getpwent()) {
        if (QString::fromLocal8Bit(entry->pw_gecos) == kAccountComment
            && !QFileInfo::exists(QString::fromLocal8Bit(entry->pw_dir)))
            stale << QString::fromLocal8Bit(entry->pw_name);
    }
    endpwent();
    QString ignored;
    for (const QString& name : stale)
        RunTool(QStringLiteral("userdel"), {QStringLiteral("--force"), name}, ignored);
}

quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

VsftpdFixture::VsftpdFixture() = default;

VsftpdFixture::~VsftpdFixture()
{
    Stop();
}

QString VsftpdFixture::Unavailable()
{
    if (!QFileInfo(kVsftpd).isExecutable())
        return QStringLiteral("vsftpd is not installed");
    if (geteuid() != 0)
        return QStringLiteral("the vsftpd fixture makes a local user and needs root");
    return {};
}

void VsftpdFixture::RequireTls(const QString& certificateFile, const QString& keyFile)
{
    tlsCertificate = certificateFile;
    tlsKey = keyFile;
}

QString VsftpdFixture::Root() const
{
    return dir.filePath(QStringLiteral("root"));
}

bool VsftpdFixture::Start()
{
    Stop();
    errorText = Unavailable();
    if (!errorText.isEmpty())
        return false;
    if (!dir.isValid()) {
        errorText = QStringLiteral("no temporary folder");
        return false;
    }
    RemoveStaleAccounts();
    if (!CreateUser() || !WriteConfiguration() || !StartServer()) {
        Stop();
        return false;
    }
    return true;
}

bool VsftpdFixture::CreateUser()
{
    // The chroot: owned by the user so uploads can go to "/" (allowed by allow_writeable_chroot).
    QDir base(dir.path());
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                              | QFileDevice::ExeOther);
    if (!base.mkpath(QStringLiteral("root")) || !base.mkpath(QStringLiteral("empty"))) {
        errorText = QStringLiteral("cannot make the server's folders");
        return false;
    }
    user = QStringLiteral("dvftp") + RandomText(8, QStringLiteral("0123456789abcdef"));
    password = RandomText(20, QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"));
    if (!RunTool(QStringLiteral("useradd"),
                 {QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), Root(), QStringLiteral("--shell"),
                  QStringLiteral("/bin/sh"), QStringLiteral("--no-user-group"), QStringLiteral("--comment"),
                  kAccountComment, user},
                 errorText))
        return false;
    userCreated = true;
    if (!RunTool(QStringLiteral("chpasswd"), {}, errorText, (user + QLatin1Char(':') + password + '\n').toUtf8()))
        return false;
    const passwd* entry = getpwnam(user.toLocal8Bit().constData());
    if (!entry) {
        errorText = QStringLiteral("the new user cannot be found");
        return false;
    }
    userId = entry->pw_uid;
    groupId = entry->pw_gid;
    if (::chown(QFile::encodeName(Root()).constData(), userId, groupId) != 0) {
        errorText = QStringLiteral("cannot give the root folder to the user");
        return false;
    }
    return true;
}

bool VsftpdFixture::WriteConfiguration()
{
    port = FreePort();
    if (port == 0) {
        errorText = QStringLiteral("no free port");
        return false;
    }
    QStringList lines{
        QStringLiteral("listen=YES"),
        QStringLiteral("listen_ipv6=NO"),
        QStringLiteral("listen_address=127.0.0.1"),
        QStringLiteral("listen_port=") + PortText(),
        QStringLiteral("background=NO"),
        QStringLiteral("anonymous_enable=NO"),
        QStringLiteral("local_enable=YES"),
        QStringLiteral("write_enable=YES"),
        QStringLiteral("local_umask=022"),
        QStringLiteral("local_root=") + Root(),
        QStringLiteral("chroot_local_user=YES"),
        QStringLiteral("allow_writeable_chroot=YES"),
        QStringLiteral("secure_chroot_dir=") + dir.filePath(QStringLiteral("empty")),
        QStringLiteral("pam_service_name=vsftpd"),
        // The sandbox and the namespaces need kernel features a test machine may not give.
        QStringLiteral("seccomp_sandbox=NO"),
        QStringLiteral("isolate=NO"),
        QStringLiteral("isolate_network=NO"),
        QStringLiteral("connect_from_port_20=NO"),
        QStringLiteral("port_enable=YES"),
        // Passive ports from a range of their own; vsftpd tries another one of the range when a port is
        // taken. Without pasv_address the reply names the control connection's address, 127.0.0.1.
        QStringLiteral("pasv_enable=YES"),
        QStringLiteral("pasv_min_port=47000"),
        QStringLiteral("pasv_max_port=47999"),
        QStringLiteral("delay_failed_login=0"),
        QStringLiteral("dirmessage_enable=NO"),
        QStringLiteral("xferlog_enable=YES"),
        QStringLiteral("xferlog_std_format=NO"),
        QStringLiteral("log_ftp_protocol=YES"),
        QStringLiteral("vsftpd_log_file=") + dir.filePath(QStringLiteral("vsftpd.log")),
        QStringLiteral("ftpd_banner=Dropvane vsftpd test server ready."),
    };
    lines << extraConfiguration;
    if (!tlsCertificate.isEmpty())
        lines << QStringLiteral("ssl_enable=YES") << QStringLiteral("force_local_data_ssl=YES")
              << QStringLiteral("force_local_logins_ssl=YES") << QStringLiteral("require_ssl_reuse=YES")
              << QStringLiteral("debug_ssl=YES") << QStringLiteral("rsa_cert_file=") + tlsCertificate
              << QStringLiteral("rsa_private_key_file=") + tlsKey;
    QFile config(dir.filePath(QStringLiteral("vsftpd.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || config.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0) {
        errorText = QStringLiteral("cannot write the configuration");
        return false;
    }
    // vsftpd refuses a configuration file that others may write.
    config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool VsftpdFixture::StartServer()
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(dir.filePath(QStringLiteral("vsftpd.out")));
    process.start(kVsftpd, {dir.filePath(QStringLiteral("vsftpd.conf"))});
    if (!process.waitForStarted(kStartMs)) {
        errorText = process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        if (process.state() != QProcess::Running) {
            QFile out(dir.filePath(QStringLiteral("vsftpd.out")));
            out.open(QIODevice::ReadOnly);
            errorText = QStringLiteral("vsftpd ended: ") + QString::fromUtf8(out.readAll());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(Host(), port);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        QThread::msleep(50);
    }
    errorText = QStringLiteral("vsftpd did not listen in time");
    return false;
}

void VsftpdFixture::Stop()
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(kStopMs)) {
            process.kill();
            process.waitForFinished(kStopMs);
        }
    }
    RemoveUser();
    port = 0;
}

void VsftpdFixture::RemoveUser()
{
    if (!userCreated)
        return;
    userCreated = false;
    // Forced: a session process of the user may still be ending.
    QString ignored;
    RunTool(QStringLiteral("userdel"), {QStringLiteral("--force"), user}, ignored);
}

bool VsftpdFixture::AddFolder(const QString& relative)
{
    QString path = Root();
    for (const QString& piece : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + piece;
        if (!QDir().mkpath(path) || ::chown(QFile::encodeName(path).constData(), userId, groupId) != 0)
            return false;
    }
    return true;
}

QString VsftpdFixture::Log() const
{
    QFile log(dir.filePath(QStringLiteral("vsftpd.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QStringList VsftpdFixture::Commands() const
{
    QFile log(dir.filePath(QStringLiteral("vsftpd.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression command(QStringLiteral("FTP command: Client \"[^\"]*\", \"(.*)\"$"));
    QStringList commands;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = command.match(line);
        if (match.hasMatch())
            commands << match.captured(1);
    }
    return commands;
}
