#pragma once

#include "support/system_user_server_fixture.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// A real vsftpd, for interoperability tests. vsftpd logs in system users only (through PAM) and never
// root, hence the throw-away user. Needs /usr/sbin/vsftpd; Start() says why it cannot run otherwise.
class VsftpdFixture : public SystemUserServerFixture
{
public:
    VsftpdFixture();

    // Before Start: the server insists on TLS for the login and the data (explicit TLS), with this
    // certificate and key in PEM, and on data connections that resume the control connection's TLS
    // session.
    void RequireTls(const QString& certificateFile, const QString& keyFile);

    // Why vsftpd cannot be run here; empty when it can.
    static QString Unavailable();

    // Lines added to the end of vsftpd.conf by Start ("utf8_filesystem=YES"...).
    QStringList extraConfiguration;

    // A folder below the root that the user owns, as the server would have made it.
    bool AddFolder(const QString& relative);
    // A file below the root (in a folder that exists) that the user owns, with these bytes and this
    // modification time, as an earlier upload would have left it.
    bool AddFile(const QString& relative, const QByteArray& bytes, const QDateTime& modified);

    // Every command line vsftpd received so far, in order, from its protocol log. vsftpd writes the
    // password command as "PASS <password>".
    QStringList Commands() const;
    // vsftpd's whole log so far, for a failure's message.
    QString Log() const;

private:
    QString WhyUnavailable() const override { return Unavailable(); }
    bool StartServer() override;
    bool WriteConfiguration();

    QString tlsCertificate;
    QString tlsKey;
};
