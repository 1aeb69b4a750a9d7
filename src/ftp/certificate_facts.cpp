#include "ftp/certificate_facts.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace {
// "CN=name, O=organisation", in the order the certificate gives.
QString DistinguishedName(const QSslCertificate& certificate, bool issuer)
{
    QStringList parts;
    const QList<QByteArray> attributes
        = issuer ? certificate.issuerInfoAttributes() : certificate.subjectInfoAttributes();
    for (const QByteArray& attribute : attributes) {
        const QStringList values = issuer ? certificate.issuerInfo(attribute) : certificate.subjectInfo(attribute);
        for (const QString& value : values)
            parts << QString::fromLatin1(attribute) + QLatin1Char('=') + value;
    }
    return parts.join(QStringLiteral(", "));
}

QString UtcText(const QDateTime& moment)
{
    return moment.isValid() ? moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC")
                            : QString();
}
} // namespace

QString CertificateFingerprint(const QSslCertificate& certificate)
{
    if (certificate.isNull())
        return {};
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QString FingerprintInTwoLines(const QString& fingerprint)
{
    const QStringList bytes = fingerprint.split(QLatin1Char(':'));
    if (bytes.size() <= 16)
        return fingerprint;
    return bytes.mid(0, 16).join(QLatin1Char(':')) + QLatin1Char('\n') + bytes.mid(16).join(QLatin1Char(':'));
}

CertificateFacts FactsOf(const QSslCertificate& certificate, const QList<QSslError>& errors)
{
    CertificateFacts facts;
    facts.fingerprint = CertificateFingerprint(certificate);
    facts.subject = DistinguishedName(certificate, false);
    facts.issuer = DistinguishedName(certificate, true);
    facts.validFrom = UtcText(certificate.effectiveDate());
    facts.validTo = UtcText(certificate.expiryDate());
    for (const QSslError& error : errors) {
        const QString text = error.errorString();
        if (!facts.errors.contains(text))
            facts.errors << text;
    }
    return facts;
}
