#pragma once

#include "settings/connection_options.h"
#include "settings/connection_protocol.h"
#include "settings/transfer_mode.h"

#include <QString>

// What one session works with, taken once when it starts and only read from then on: the profile as the
// editor showed it, saved or not, with its connection settings, and the options as the settings file
// held them. What the editor, the Connection Settings window or the Options window changes meanwhile
// counts from the next session on. A plain value: it names no editor and no window.
//
// A config made without an editor (nothing to read) is what such a session always did: no host, binary
// type, active data connections, no encryption.
struct SessionConfig
{
    // The profile's fields as typed: texts are not trimmed here, the steps that use them do as before.
    QString host;
    QString portText;
    QString userName;
    QString password;
    QString startDirectory;
    QString description; // the profile's name in the list; empty when none is selected
    TransferMode transferMode = TransferMode::Binary;
    DataConnectionMode dataConnection = DataConnectionMode::Active;
    EncryptionMode encryption = EncryptionMode::None;
    QString trustedFingerprint; // of the certificate trusted for the profile; empty when none
    int connections = kFewestConnections; // how many files are sent at once, each over its own connection
    ConnectionProtocol protocol = ConnectionProtocol::Ftp;
    // SFTP only: the private key file (empty: none), its passphrase, and the trusted host key's
    // fingerprint ("SHA256:...", empty when none).
    QString keyFile;
    QString keyPassphrase;
    QString trustedHostKey;
    // Whether a connection that drops in mid-session is made again and the session goes on.
    bool reconnect = false;
    // The pause before each new attempt is this times 1, 2 and 4; tests make it short.
    int reconnectPauseUnitMs = 1000;
    QString webAddress; // of the start directory, for links to the uploaded files; empty when none
    RemoteFileHandling fileHandling = {}; // files already on the server, temporary names, modification times

    // The options.
    int connectTimeoutSeconds = 0;
    QString asciiExtensions; // as stored: the extensions that Auto sends in ASCII type
    bool verifyUploads = false;
};

// The transfer mode the editor's three buttons show: Auto before Binary before ASCII, as the upload has
// always chosen its TYPE.
TransferMode TransferModeOf(bool binaryMode, bool asciiMode, bool autoMode);
