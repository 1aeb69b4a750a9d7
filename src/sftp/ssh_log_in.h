#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class SshConnection;

// What the SSH log-in tries, in this order: the user's SSH agent (SSH_AUTH_SOCK), the profile's private
// key file, then the password (also as the answer to keyboard-interactive prompts). Only what the
// server offers is tried.
struct SshLogInCredentials
{
    QString userName;
    QString keyFile; // empty: none
    QString keyPassphrase;
    QString password;
    // Asked for the key file's passphrase when the file cannot be opened without one; the empty text
    // when the user gave none.
    std::function<QString(const QString& keyFile)> askPassphrase;
};

struct SshLogInResult
{
    bool loggedIn = false;
    // How, for the log: "with the SSH agent", "with the key ~/.ssh/id_ed25519", "with the password".
    QString how;
    // The methods tried that failed, in order ("SSH agent", "key file ~/.ssh/id_ed25519", "password").
    QStringList tried;
    // The connection failed (rather than the server refusing): a teardown's reason.
    bool connectionLost = false;
};

SshLogInResult LogInOverSsh(SshConnection& connection, const SshLogInCredentials& credentials);

// The path as the log shows it: the home folder as "~".
QString ShownKeyPath(const QString& path);
