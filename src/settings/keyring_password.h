#pragma once

#include <QString>
#include <chrono>

// Passwords in the desktop keyring (the Secret Service of GNOME Keyring, KWallet or KeePassXC), under the
// service name "Dropvane" and a key of our choosing. Each call runs to its end before it returns; an
// unlock prompt, when the keyring is locked, comes from the keyring service itself.

inline const QString kKeyringService = QStringLiteral("Dropvane");

struct KeyringResult
{
    enum class Status
    {
        Done,
        // No keyring service on the session bus, or no session bus.
        NoService,
        // The keyring holds no such entry.
        NotFound,
        // The keyring is locked (the user did not unlock it) or refused access.
        Locked,
        // The service did not answer within the time-out (see SetKeyringTimeout).
        TimedOut,
        // Anything else; detail holds the service's own words.
        Failed,
    };
    Status status = Status::Done;
    QString detail;

    bool Ok() const { return status == Status::Done; }
};

// True when a keyring service is on the session bus, running or ready to start.
bool KeyringServiceAnswers();

KeyringResult WriteKeyringPassword(const QString& key, const QString& password);
// *password is set only when the result is Done.
KeyringResult ReadKeyringPassword(const QString& key, QString* password);
// Deleting an entry that does not exist is Done.
KeyringResult DeleteKeyringPassword(const QString& key);

// How long a call waits for the service (a minute unless set); the process-state reset puts it back.
void SetKeyringTimeout(std::chrono::milliseconds timeout);

// Drops the keyring library's connection to the session bus, so that the next call connects to the bus
// the environment names then. Registered as a process-state reset.
void ForgetKeyringConnection();
