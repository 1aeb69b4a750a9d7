#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QStringList>

// What the user is shown of a server certificate that could not be verified.
struct CertificateFacts
{
    // SHA-256 over the certificate, upper-case hex pairs joined by colons.
    QString fingerprint;
    QString subject;
    QString issuer;
    // Dates and times in UTC, as "yyyy-MM-dd HH:mm:ss UTC".
    QString validFrom;
    QString validTo;
    // Why it could not be verified, one text each.
    QStringList errors;
};

// The fingerprint as stored with a profile; empty for a null certificate.
QString CertificateFingerprint(const QSslCertificate& certificate);

CertificateFacts FactsOf(const QSslCertificate& certificate, const QList<QSslError>& errors);
