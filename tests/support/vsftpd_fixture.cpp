#include "support/vsftpd_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

namespace {
const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
} // namespace

VsftpdFixture::VsftpdFixture()
    : SystemUserServerFixture(QStringLiteral("vsftpd"), QStringLiteral("dvftp"))
{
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

bool VsftpdFixture::StartServer()
{
    return WriteConfiguration() && StartProgram(kVsftpd, {WorkFile(QStringLiteral("vsftpd.conf"))});
}

bool VsftpdFixture::WriteConfiguration()
{
    if (!QDir().mkpath(WorkFile(QStringLiteral("empty")))) {
        errorText = QStringLiteral("cannot make the server's folders");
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
        // The chroot is owned by the user, so uploads can go to "/".
        QStringLiteral("local_root=") + Root(),
        QStringLiteral("chroot_local_user=YES"),
        QStringLiteral("allow_writeable_chroot=YES"),
        QStringLiteral("secure_chroot_dir=") + WorkFile(QStringLiteral("empty")),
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
        QStringLiteral("vsftpd_log_file=") + WorkFile(QStringLiteral("vsftpd.log")),
        QStringLiteral("ftpd_banner=Dropvane vsftpd test server ready."),
    };
    lines << extraConfiguration;
    if (!tlsCertificate.isEmpty())
        lines << QStringLiteral("ssl_enable=YES") << QStringLiteral("force_local_data_ssl=YES")
              << QStringLiteral("force_local_logins_ssl=YES") << QStringLiteral("require_ssl_reuse=YES")
              << QStringLiteral("debug_ssl=YES") << QStringLiteral("rsa_cert_file=") + tlsCertificate
              << QStringLiteral("rsa_private_key_file=") + tlsKey;
    QFile config(WorkFile(QStringLiteral("vsftpd.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || config.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0) {
        errorText = QStringLiteral("cannot write the configuration");
        return false;
    }
    // vsftpd refuses a configuration file that others may write.
    config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool VsftpdFixture::AddFolder(const QString& relative)
{
    QString path = Root();
    for (const QString& piece : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + piece;
        if (!QDir().mkpath(path) || ::chown(QFile::encodeName(path).constData(), Account().Uid(), Account().Gid()) != 0)
            return false;
    }
    return true;
}

bool VsftpdFixture::AddFile(const QString& relative, const QByteArray& bytes, const QDateTime& modified)
{
    const QString path = Root() + QLatin1Char('/') + relative;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || !file.setFileTime(modified, QFileDevice::FileModificationTime))
        return false;
    file.close();
    return ::chown(QFile::encodeName(path).constData(), Account().Uid(), Account().Gid()) == 0;
}

QString VsftpdFixture::Log() const
{
    QFile log(WorkFile(QStringLiteral("vsftpd.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QStringList VsftpdFixture::Commands() const
{
    QFile log(WorkFile(QStringLiteral("vsftpd.log")));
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
