#pragma once

#include <QByteArray>
#include <QString>

typedef struct _LIBSSH2_SESSION LIBSSH2_SESSION;

// The server's host key as the user is shown it: its type ("ED25519", "ECDSA", "RSA") and its SHA-256
// fingerprint as ssh-keygen prints it ("SHA256:" and base64 without padding).
struct HostKey
{
    QByteArray blob; // the key in the SSH wire form
    int libssh2Type = 0; // LIBSSH2_HOSTKEY_TYPE_*
    QString typeName;
    QString fingerprint;
};

// The key the server showed in the handshake; an empty blob when there is none.
HostKey ServerHostKey(LIBSSH2_SESSION* session);

QString HostKeyFingerprint(const QByteArray& blob);
QString HostKeyTypeName(int libssh2Type);

// What the user's known hosts say of the key.
struct KnownHostsVerdict
{
    enum class Result
    {
        Known, // listed for the host with this key
        Changed, // listed for the host with another key
        Unknown, // the host is not listed (or the file cannot be read)
    };
    Result result = Result::Unknown;
    QString knownFingerprint; // the listed key's, for Changed
};

// Looks the host up in the known hosts file (hashed names too), for the port as OpenSSH writes it
// ("[host]:port" when it is not 22).
KnownHostsVerdict CheckKnownHosts(LIBSSH2_SESSION* session, const QString& knownHostsFile, const QString& host,
                                  int port, const HostKey& key);

// ~/.ssh/known_hosts of the user who runs the program.
QString UserKnownHostsFile();
