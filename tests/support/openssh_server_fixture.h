#pragma once

#include "support/throwaway_user.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>

// A real OpenSSH sshd on 127.0.0.1 at a free port, never the system's: host keys of its own (made with
// ssh-keygen in the fixture's folder), an sshd_config of its own (SFTP only, by internal-sftp; no PAM;
// its log in a file), and client keys authorised for the user it logs in. As root that user is a
// throw-away account with a random password; otherwise sshd can log in only the user who runs it, by
// key, and PasswordLogIn() is false. Stopped by Stop() or the destructor.
class OpenSshServerFixture
{
public:
    OpenSshServerFixture();
    ~OpenSshServerFixture();
    OpenSshServerFixture(const OpenSshServerFixture&) = delete;
    OpenSshServerFixture& operator=(const OpenSshServerFixture&) = delete;

    // Why sshd cannot be run here; empty when it can.
    static QString Unavailable();

    // Lines added to the end of sshd_config by Start ("Ciphers aes128-ctr"...).
    QStringList extraConfiguration;
    // Before Start: when not 0, the SFTP service reads what each client sends at no more than this many
    // bytes a second (OpenSSH's sftp-server behind a slow relay, instead of internal-sftp).
    qint64 readLimitBytesPerSecond = 0;

    // Makes the keys (once) and the user, writes the configuration and starts sshd; waits until it
    // listens. False, with ErrorText(), when a step failed.
    bool Start();
    void Stop();
    // Starts the server again at the same port with a host key made anew.
    bool RestartWithNewHostKey();
    QString ErrorText() const { return errorText; }

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    quint16 Port() const { return port; }
    QString PortText() const { return QString::number(port); }
    QString User() const;
    // The user's password; empty when the server cannot log in by password here.
    QString Password() const;
    bool PasswordLogIn() const { return account.has_value(); }
    // A folder the user owns, as an absolute path on the server: files go below it.
    QString Root() const;

    // Private keys authorised for the user: one without a passphrase, one with KeyPassphrase().
    QString KeyFile() const { return dir.filePath(QStringLiteral("client_ed25519")); }
    QString PassphraseKeyFile() const { return dir.filePath(QStringLiteral("client_locked_ed25519")); }
    static QString KeyPassphrase() { return QStringLiteral("correct horse battery"); }

    // The server's ED25519 host key as `ssh-keygen -lf` prints it ("SHA256:..."), and as a known_hosts
    // line for Host():Port().
    QString HostKeyFingerprint() const;
    QString KnownHostsLine() const;

    // Kills (SIGKILL) the sshd processes that serve connections, not the one that listens: their
    // clients see the connection drop. The count killed.
    int KillSessionProcesses();
    // sshd's log so far, for a failure's message.
    QString Log() const;

private:
    bool MakeKeys();
    bool MakeHostKey();
    bool WriteConfiguration();
    QString SftpService() const;
    bool StartServer();
    QString WorkFile(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::optional<ThrowawayUser> account;
    QTemporaryDir ownRoot; // the root when no throw-away user is made
    QProcess process;
    quint16 port = 0;
    QString errorText;
};
