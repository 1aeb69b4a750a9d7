#include "support/throwaway_user.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kToolMs = 30000;

QString RandomText(int length, const QString& alphabet)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(QRandomGenerator::global()->bounded(static_cast<int>(alphabet.size())));
    return text;
}

// Runs a system tool, with the input on its standard input; false with what it said when it did not
// succeed.
bool RunTool(const QString& program, const QStringList& arguments, QString& error, const QByteArray& input = {})
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForStarted(kToolMs)) {
        error = program + QStringLiteral(": ") + tool.errorString();
        return false;
    }
    if (!input.isEmpty())
        tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(kToolMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        error = program + QStringLiteral(" failed: ") + QString::fromUtf8(tool.readAll());
        return false;
    }
    return true;
}

void RemoveStaleAccounts(const QString& comment)
{
    QStringList stale;
    setpwent();
    while (const passwd* entry = getpwent()) {
        if (QString::fromLocal8Bit(entry->pw_gecos) == comment
            && !QFileInfo::exists(QString::fromLocal8Bit(entry->pw_dir)))
            stale << QString::fromLocal8Bit(entry->pw_name);
    }
    endpwent();
    QString ignored;
    for (const QString& name : stale)
        RunTool(QStringLiteral("userdel"), {QStringLiteral("--force"), name}, ignored);
}
} // namespace

ThrowawayUser::ThrowawayUser(const QString& namePrefix, const QString& comment)
    : namePrefix(namePrefix)
    , comment(comment)
{
}

ThrowawayUser::~ThrowawayUser()
{
    Remove();
}

QString ThrowawayUser::Unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral("making a second user needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("useradd")).isEmpty()
        && !QFile::exists(QStringLiteral("/usr/sbin/useradd")))
        return QStringLiteral("useradd is not installed (package passwd)");
    return {};
}

bool ThrowawayUser::Create()
{
    if (!dir.isValid()) {
        errorText = QStringLiteral("no temporary folder for the user's home");
        return false;
    }
    RemoveStaleAccounts(comment);
    name = namePrefix + RandomText(8, QStringLiteral("0123456789abcdef"));
    if (!RunTool(QStringLiteral("useradd"),
                 {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                  dir.path(), QStringLiteral("--shell"), QStringLiteral("/bin/sh"), QStringLiteral("--no-user-group"),
                  QStringLiteral("--comment"), comment, name},
                 errorText))
        return false;
    created = true;
    const passwd* entry = ::getpwnam(name.toLocal8Bit().constData());
    if (!entry) {
        errorText = QStringLiteral("the new user cannot be found");
        return false;
    }
    userId = entry->pw_uid;
    groupId = entry->pw_gid;
    const QByteArray home = QFile::encodeName(dir.path());
    if (::chown(home.constData(), userId, groupId) != 0 || ::chmod(home.constData(), 0755) != 0) {
        errorText = QStringLiteral("cannot give the home folder to the user");
        return false;
    }
    return true;
}

bool ThrowawayUser::SetRandomPassword()
{
    password = RandomText(20, QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"));
    return RunTool(QStringLiteral("chpasswd"), {}, errorText, (name + QLatin1Char(':') + password + '\n').toUtf8());
}

void ThrowawayUser::Remove()
{
    if (!created)
        return;
    created = false;
    // Forced: a process of the user, a server's session, may still be ending.
    QString ignored;
    RunTool(QStringLiteral("userdel"), {QStringLiteral("--force"), name}, ignored);
}

void ThrowawayUser::RunAs(QProcess& process) const
{
    const uid_t uid = userId;
    const gid_t gid = groupId;
    process.setChildProcessModifier([uid, gid] {
        // Runs between fork and exec: a process that could not become the user must not run at all.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(126);
    });
}
