#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// A real vsftpd on 127.0.0.1 at a free port, for interoperability tests. vsftpd logs in system users
// only (through PAM) and never root, so the fixture makes a throw-away local user with a random name
// and password whose home and chroot is a fresh temporary folder, and removes the user again when it
// stops. Needs root (tests run as root) and /usr/sbin/vsftpd; Start() says why it cannot run otherwise.
// Stopped by Stop() or the destructor.
class VsftpdFixture
{
public:
    VsftpdFixture();
    ~VsftpdFixture();
    VsftpdFixture(const VsftpdFixture&) = delete;
    VsftpdFixture& operator=(const VsftpdFixture&) = delete;

    // Before Start: the server insists on TLS for the login and the data (explicit TLS), with this
    // certificate and key in PEM, and on data connections that resume the control connection's TLS
    // session.
    void RequireTls(const QString& certificateFile, const QString& keyFile);

    // Why vsftpd cannot be run here; empty when it can.
    static QString Unavailable();

    // Lines added to the end of vsftpd.conf by Start ("utf8_filesystem=YES"...).
    QStringList extraConfiguration;

    // Makes the user, writes the configuration and starts vsftpd; waits until it listens. False, with
    // ErrorText(), when any step failed (everything made so far is undone).
    bool Start();
    void Stop();
    QString ErrorText() const { return errorText; }

    quint16 Port() const { return port; }
    QString PortText() const { return QString::number(port); }
    QString Host() const { return QStringLiteral("127.0.0.1"); }
    QString User() const { return user; }
    QString Password() const { return password; }
    // The user's root on the server ("/" in FTP paths); stored files arrive here.
    QString Root() const;
    // A folder below the root that the user owns, as the server would have made it.
    bool AddFolder(const QString& relative);

    // Every command line vsftpd received so far, in order, from its protocol log. vsftpd writes the
    // password command as "PASS <password>".
    QStringList Commands() const;
    // vsftpd's whole log so far, for a failure's message.
    QString Log() const;

private:
    bool CreateUser();
    void RemoveUser();
    bool WriteConfiguration();
    bool StartServer();

    QTemporaryDir dir;
    QString user;
    QString password;
    unsigned userId = 0;
    unsigned groupId = 0;
    bool userCreated = false;
    QProcess process;
    quint16 port = 0;
    QString errorText;
    QString tlsCertificate;
    QString tlsKey;
};
