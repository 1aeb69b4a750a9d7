#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A second local user for tests that show what one user's processes cannot reach of another's: a
// system account with a random name, no password and a fresh home folder that it owns, removed again
// (userdel --force) with the object. Needs root and useradd.
class ThrowawayUser
{
public:
    ThrowawayUser();
    ~ThrowawayUser();
    ThrowawayUser(const ThrowawayUser&) = delete;
    ThrowawayUser& operator=(const ThrowawayUser&) = delete;

    // Why no user can be made here; empty when one can.
    static QString Unavailable();

    // False, with ErrorText(), when the account could not be made.
    bool Create();
    QString ErrorText() const { return errorText; }

    QString Name() const { return name; }
    uid_t Uid() const { return userId; }
    gid_t Gid() const { return groupId; }
    // A folder that the user owns and that everyone can pass through (for programs it runs).
    QString Home() const { return dir.path(); }

    // Starts of process from now on run as this user: its uid and gid, no supplementary groups.
    void RunAs(QProcess& process) const;

private:
    QTemporaryDir dir;
    QString name;
    QString errorText;
    uid_t userId = 0;
    gid_t groupId = 0;
    bool created = false;
};
