#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The SSH client's side of a test: a home folder of its own (so the user's real ~/.ssh/known_hosts
// plays no part) and no SSH agent, both put back as they were when the object goes. StartAgent runs a
// private ssh-agent at a socket in the folder, holding the keys added to it.
class SshClientHome
{
public:
    SshClientHome();
    ~SshClientHome();
    SshClientHome(const SshClientHome&) = delete;
    SshClientHome& operator=(const SshClientHome&) = delete;

    QString Path() const { return dir.path(); }
    QString KnownHostsFile() const { return dir.filePath(QStringLiteral(".ssh/known_hosts")); }
    // Writes the known hosts file; hashed, the host names as ssh-keygen -H writes them.
    bool WriteKnownHosts(const QString& line, bool hashed = false);

    // Starts ssh-agent at a socket of the folder (SSH_AUTH_SOCK then names it) and adds the key file.
    bool StartAgent(const QString& keyFile);
    QString ErrorText() const { return errorText; }

private:
    QTemporaryDir dir;
    QByteArray home;
    QByteArray agentSocket;
    bool hadAgentSocket = false;
    QProcess agent;
    QString errorText;
};
