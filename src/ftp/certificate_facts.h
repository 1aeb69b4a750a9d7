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
    // The server that offered it and the profile the session runs with.
    QString host{};
    QString port{};
    QString profile{};
};

// A fingerprint's 32 bytes on two lines of sixteen, as the profile's connection settings show it; any
// other length as it is.
QString FingerprintInTwoLines(const QString& fingerprint);

// The fingerprint as stored with a profile; empty for a null certificate.
QString CertificateFingerprint(const QSslCertificate& certificate);

CertificateFacts FactsOf(const QSslCertificate& certificate, const QList<QSslError>& errors);
