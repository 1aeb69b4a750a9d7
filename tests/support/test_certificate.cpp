#include "support/test_certificate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>

namespace {
constexpr int kOpensslMs = 60000;

bool RunOpenssl(const QStringList& arguments, QString& error)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (openssl.waitForFinished(kOpensslMs) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0)
        return true;
    error = QStringLiteral("openssl failed: ") + QString::fromUtf8(openssl.readAll()) + openssl.errorString();
    return false;
}
} // namespace

TestCertificate::TestCertificate(Signer signer)
{
    const QStringList server{QStringLiteral("-newkey"),
                             QStringLiteral("rsa:2048"),
                             QStringLiteral("-nodes"),
                             QStringLiteral("-days"),
                             QStringLiteral("30"),
                             QStringLiteral("-subj"),
                             QStringLiteral("/CN=127.0.0.1"),
                             QStringLiteral("-addext"),
                             QStringLiteral("subjectAltName=IP:127.0.0.1"),
                             QStringLiteral("-keyout"),
                             KeyFile(),
                             QStringLiteral("-out"),
                             CertificateFile()};
    if (signer == Signer::Self) {
        if (!RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + server, errorText))
            return;
    } else {
        const QString authorityKey = dir.filePath(QStringLiteral("authority-key.pem"));
        if (!RunOpenssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                         QStringLiteral("30"), QStringLiteral("-subj"), QStringLiteral("/CN=Dropvane Test Authority"),
                         QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                         QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"),
                         QStringLiteral("-keyout"), authorityKey, QStringLiteral("-out"), AuthorityFile()},
                        errorText))
            return;
        if (!RunOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-CA"),
                                    AuthorityFile(), QStringLiteral("-CAkey"), authorityKey, QStringLiteral("-addext"),
                                    QStringLiteral("basicConstraints=critical,CA:FALSE")}
                            + server,
                        errorText))
            return;
    }
    QFile key(KeyFile());
    QFile certificate(CertificateFile());
    QFile pem(PemFile());
    if (!key.open(QIODevice::ReadOnly) || !certificate.open(QIODevice::ReadOnly)
        || !pem.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        errorText = QStringLiteral("the certificate files cannot be read or written");
        return;
    }
    const QByteArray certificateText = certificate.readAll();
    pem.write(key.readAll() + certificateText);
    const QSslCertificate parsed(certificateText, QSsl::Pem);
    fingerprint = QString::fromLatin1(parsed.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    if (parsed.isNull())
        errorText = QStringLiteral("the certificate made cannot be read");
}

QString TestCertificate::CertificateFile() const
{
    return dir.filePath(QStringLiteral("certificate.pem"));
}

QString TestCertificate::KeyFile() const
{
    return dir.filePath(QStringLiteral("key.pem"));
}

QString TestCertificate::AuthorityFile() const
{
    return dir.filePath(QStringLiteral("authority.pem"));
}

QString TestCertificate::PemFile() const
{
    return dir.filePath(QStringLiteral("server.pem"));
}
