#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR (and HOME) at folders inside a temporary
// directory, so tests never read or write the user's own settings nor reach a Dropvane the user runs, and
// DBUS_SESSION_BUS_ADDRESS at a bus that does not exist, so they never reach the user's desktop keyring
// (a test that wants one starts its own, see keyring_daemon.h). The directory and the old values go with
// the object.
class TempXdg
{
public:
    TempXdg();
    ~TempXdg();
    TempXdg(const TempXdg&) = delete;
    TempXdg& operator=(const TempXdg&) = delete;

    QString Root() const { return dir.path(); }
    QString ConfigHome() const { return dir.path() + QStringLiteral("/config"); }
    QString DataHome() const { return dir.path() + QStringLiteral("/data"); }
    // Mode 0700, as a login session's runtime folder is.
    QString RuntimeDir() const { return dir.path() + QStringLiteral("/runtime"); }
    // The settings file as the program names it.
    QString SettingsFile() const { return ConfigHome() + QStringLiteral("/Dropvane/Dropvane.ini"); }

    // Empties the config and data folders again: no settings file, no password key.
    void Clear();

    // Used by the test main: one TempXdg for each test case, from its start to its end.
    static void InstallForTest();
    static void RemoveForTest();
    static TempXdg& ForTest();

private:
    QTemporaryDir dir;
    QByteArray oldConfig, oldData, oldRuntime, oldHome, oldBus;
    bool hadBus;
};
