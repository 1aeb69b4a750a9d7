#include "support/throwaway_user.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kAccountComment = QStringLiteral("Dropvane second-user test user");
constexpr int kToolMs = 30000;

bool RunTool(const QString& program, const QStringList& arguments, QString& error)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(kToolMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        error = program + QStringLiteral(" failed: ") + tool.errorString() + QLatin1Char(' ')
            + QString::fromUtf8(tool.readAll());
        return false;
    }
    return true;
}
} // namespace

ThrowawayUser::ThrowawayUser() = default;

ThrowawayUser::~ThrowawayUser()
{
    if (!created)
        return;
    QString ignored;
    RunTool(QStringLiteral("userdel"), {QStringLiteral("--force"), name}, ignored);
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
    name = QStringLiteral("dvuser");
    for (int i = 0; i < 8; ++i)
        name += QLatin1Char("0123456789abcdef"[QRandomGenerator::global()->bounded(16)]);
    if (!RunTool(QStringLiteral("useradd"),
                 {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
                  dir.path(), QStringLiteral("--shell"), QStringLiteral("/bin/sh"), QStringLiteral("--no-user-group"),
                  QStringLiteral("--comment"), kAccountComment, name},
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
