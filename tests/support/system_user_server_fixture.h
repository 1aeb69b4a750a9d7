#pragma once

#include "support/throwaway_user.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>

// A real FTP server of another make on 127.0.0.1 at a free port, which logs in system users only: each
// Start makes a throw-away local user with a random name and password whose home is a fresh temporary
// folder (the server's root for it), and Stop removes the user again. Needs root. Stopped by Stop() or
// the destructor. A server's fixture adds how its program is configured and started.
class SystemUserServerFixture
{
public:
    virtual ~SystemUserServerFixture();
    SystemUserServerFixture(const SystemUserServerFixture&) = delete;
    SystemUserServerFixture& operator=(const SystemUserServerFixture&) = delete;

    // Makes the user and starts the server; waits until it listens. False, with ErrorText(), when any
    // step failed (everything made so far is undone).
    bool Start();
    void Stop();
    QString ErrorText() const { return errorText; }

    quint16 Port() const { return port; }
    QString PortText() const { return QString::number(port); }
    QString Host() const { return QStringLiteral("127.0.0.1"); }
    QString User() const { return account ? account->Name() : QString(); }
    QString Password() const { return account ? account->Password() : QString(); }
    // The user's root on the server ("/" in FTP paths); stored files arrive here.
    QString Root() const { return account ? account->Home() : QString(); }

protected:
    // The program's name, as messages and its files name it ("vsftpd"), and the start of its users' names.
    SystemUserServerFixture(const QString& programName, const QString& userPrefix);

    // Why the server cannot run here; empty when it can.
    virtual QString WhyUnavailable() const = 0;
    // Starts the server for User() at Port() (with StartProgram); false with ErrorText() set.
    virtual bool StartServer() = 0;

    // Starts the program, its output to a file of the work folder, and waits until it listens at Port().
    bool StartProgram(const QString& program, const QStringList& arguments);
    // A file of the fixture's own folder (configuration, logs), apart from the user's root.
    QString WorkFile(const QString& name) const { return dir.filePath(name); }
    const ThrowawayUser& Account() const { return *account; }

    QString errorText;

private:
    QString programName;
    QString userPrefix;
    QTemporaryDir dir;
    std::optional<ThrowawayUser> account;
    QProcess process;
    quint16 port = 0;
};
