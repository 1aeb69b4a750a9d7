#pragma once

#include "settings/connection_options.h"
#include "settings/connection_protocol.h"
#include "settings/transfer_mode.h"

#include <QString>

// One configured server. The description names the profile's section and its key in "ServerNames";
// the password is plain here and kept in the store only in its stored form.
struct ServerProfile
{
    QString description;
    QString hostname;
    QString port;
    QString username;
    QString password;
    QString startdir;
    TransferMode transferMode = TransferMode::Auto;
    DataConnectionMode dataConnection = DataConnectionMode::Auto;
    EncryptionMode encryption = EncryptionMode::None;
    QString trustedCertificate; // SHA-256 fingerprint, or empty
    int connections = kFewestConnections; // files sent at once
    ConnectionProtocol protocol = ConnectionProtocol::Ftp;
    // SFTP only: the private key file to log in with (empty: none), its passphrase (plain here), and the
    // trusted host key's SHA-256 fingerprint ("SHA256:...", or empty).
    QString keyFile;
    QString keyPassphrase;
    QString trustedHostKey;
    bool reconnect = false; // connect again and go on when a connection drops
    QString webAddress; // of the start directory, for links to uploaded files; empty: none
    RemoteFileHandling fileHandling = {}; // existing files, temporary names, modification times
};
