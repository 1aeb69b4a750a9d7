#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A local system account for tests: a second user whose processes cannot reach another's, or the user
// a real FTP server logs in. It has a random name, a fresh home folder that it owns, and a random
// password when asked for one; it is removed again (userdel --force) by Remove() or the destructor, its
// home folder with the object. Needs root and useradd.
class ThrowawayUser
{
public:
    // Names begin with the prefix. The comment marks the accounts of one kind, so that those a killed
    // run left behind (their home folder gone) are removed before the next one is made.
    explicit ThrowawayUser(const QString& namePrefix = QStringLiteral("dvuser"),
                           const QString& comment = QStringLiteral("Dropvane second-user test user"));
    ~ThrowawayUser();
    ThrowawayUser(const ThrowawayUser&) = delete;
    ThrowawayUser& operator=(const ThrowawayUser&) = delete;

    // Why no user can be made here; empty when one can.
    static QString Unavailable();

    // False, with ErrorText(), when the account could not be made.
    bool Create();
    // Gives the account a random password, for a server that logs system users in; false, with
    // ErrorText(), when it could not be set.
    bool SetRandomPassword();
    // Removes the account; its home folder stays until the object goes.
    void Remove();
    QString ErrorText() const { return errorText; }

    QString Name() const { return name; }
    QString Password() const { return password; }
    uid_t Uid() const { return userId; }
    gid_t Gid() const { return groupId; }
    // A folder that the user owns and that everyone can pass through (for programs it runs).
    QString Home() const { return dir.path(); }

    // Starts of process from now on run as this user: its uid and gid, no supplementary groups.
    void RunAs(QProcess& process) const;

private:
    QTemporaryDir dir;
    QString namePrefix;
    QString comment;
    QString name;
    QString password;
    QString errorText;
    uid_t userId = 0;
    gid_t groupId = 0;
    bool created = false;
};
