#pragma once

#include <QString>
#include <QTemporaryDir>

// A server certificate for 127.0.0.1 (common name and IP address), made with openssl in a temporary
// folder of its own: self-signed, or signed by a certificate authority made with it. Each one made is
// a new certificate with a new key.
class TestCertificate
{
public:
    enum class Signer
    {
        Self,
        OwnAuthority,
    };
    explicit TestCertificate(Signer signer = Signer::Self);
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    // False, with ErrorText(), when openssl failed.
    bool Valid() const { return errorText.isEmpty(); }
    QString ErrorText() const { return errorText; }

    QString CertificateFile() const;
    QString KeyFile() const;
    // The key and the certificate in one file.
    QString PemFile() const;
    // The authority's certificate, with Signer::OwnAuthority.
    QString AuthorityFile() const;
    // SHA-256, upper-case hex pairs joined by colons.
    QString Fingerprint() const { return fingerprint; }

private:
    QTemporaryDir dir;
    QString errorText;
    QString fingerprint;
};
