#pragma once

#include <QByteArray>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A desktop keyring of the test's own: gnome-keyring-daemon's Secret Service, its login keyring made
// and unlocked with a password the test knows, on a session bus of the test process's own (dbus-daemon
// with a configuration that starts no service by itself; it lives until the process ends). While the
// object lives DBUS_SESSION_BUS_ADDRESS names that bus; at its end the keyring service stops, the
// keychain library's connection is dropped and the variable is put back. There is no prompter on the
// bus, so an unlock prompt ends as if the user declined it.
class KeyringDaemon
{
public:
    KeyringDaemon();
    ~KeyringDaemon();
    KeyringDaemon(const KeyringDaemon&) = delete;
    KeyringDaemon& operator=(const KeyringDaemon&) = delete;

    // Empty when both run; otherwise what went wrong.
    QString Error() const { return error; }

    // Ends the keyring service; the bus stays, with no keyring service on it.
    void StopKeyring();
    // Starts the keyring service again over the same keyring files, unlocked. False on failure.
    bool StartKeyring();
    // Locks the login keyring, as the desktop does after a while or at a screen lock.
    bool Lock();
    // Puts a keyring service in place of the real one that takes every call and never answers, as a hung
    // service does. StartKeyring puts the real one back.
    bool Stall();

    // The folder that holds the keyring files, for checking what they contain.
    QString KeyringFolder() const;

private:
    bool WaitForKeyring();
    void EndStall();

    QTemporaryDir dir;
    std::unique_ptr<QProcess> keyring;
    std::unique_ptr<QDBusVirtualObject> stalled;
    QString address;
    QString error;
    QByteArray oldAddress;
    bool hadAddress;
};
