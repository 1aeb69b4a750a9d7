#include "support/ssh_client_home.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

SshClientHome::SshClientHome()
    : home(qgetenv("HOME"))
    , agentSocket(qgetenv("SSH_AUTH_SOCK"))
    , hadAgentSocket(qEnvironmentVariableIsSet("SSH_AUTH_SOCK"))
{
    QDir(dir.path()).mkpath(QStringLiteral(".ssh"));
    qputenv("HOME", QFile::encodeName(dir.path()));
    qunsetenv("SSH_AUTH_SOCK");
}

SshClientHome::~SshClientHome()
{
    if (agent.state() != QProcess::NotRunning) {
        agent.kill();
        agent.waitForFinished(5000);
    }
    qputenv("HOME", home);
    if (hadAgentSocket)
        qputenv("SSH_AUTH_SOCK", agentSocket);
    else
        qunsetenv("SSH_AUTH_SOCK");
}

bool SshClientHome::WriteKnownHosts(const QString& line, bool hashed)
{
    QFile file(KnownHostsFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(line.toUtf8() + '\n');
    file.close();
    if (!hashed)
        return true;
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-H"), QStringLiteral("-f"), KnownHostsFile()});
    return keygen.waitForFinished(20000) && keygen.exitCode() == 0;
}

bool SshClientHome::StartAgent(const QString& keyFile)
{
    const QString socket = dir.filePath(QStringLiteral("agent.sock"));
    agent.setProcessChannelMode(QProcess::MergedChannels);
    agent.start(QStringLiteral("ssh-agent"), {QStringLiteral("-D"), QStringLiteral("-a"), socket});
    if (!agent.waitForStarted(10000)) {
        errorText = agent.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(socket) && !deadline.hasExpired())
        QThread::msleep(10);
    qputenv("SSH_AUTH_SOCK", QFile::encodeName(socket));
    QProcess add;
    add.setProcessChannelMode(QProcess::MergedChannels);
    add.start(QStringLiteral("ssh-add"), {keyFile});
    if (!add.waitForFinished(20000) || add.exitCode() != 0) {
        errorText = QStringLiteral("ssh-add failed: ") + QString::fromUtf8(add.readAll());
        return false;
    }
    return true;
}
