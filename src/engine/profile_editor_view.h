#pragma once

#include "settings/connection_options.h"
#include "settings/connection_protocol.h"

#include <QString>

// The main window's profile editor: the working copy of the selected profile, saved or not. The drop
// loop takes a session's config from it as the session starts (SessionConfigOf); what the user decides
// during a session reaches it from the windows' side (the ProfileChosen notification), never from the
// engine. frmMain implements it.
class ProfileEditorView
{
public:
    virtual ~ProfileEditorView() = default;

    virtual QString hostname() const = 0;
    virtual QString port() const = 0;
    virtual QString UserName() const = 0;
    virtual QString password() const = 0;
    virtual QString startdir() const = 0;
    virtual QString server_list() const = 0; // the selected description; empty when none
    virtual bool BinaryMode() const = 0;
    virtual bool ASCIIMode() const = 0;
    virtual bool AutoMode() const = 0;
    // The profile's connection settings, as the Connection Settings window left them.
    virtual DataConnectionMode DataConnection() const = 0;
    virtual EncryptionMode Encryption() const = 0;
    // The fingerprint of the certificate trusted for this profile; empty when none.
    virtual QString TrustedCertificate() const = 0;
    // How many files the session sends at once (Simultaneous transfers); an editor without the setting
    // sends one at a time.
    virtual int Connections() const { return kFewestConnections; }
    // Whether the session connects again when a connection drops; an editor without the setting does not.
    virtual bool Reconnect() const { return false; }
    // The web address of the start directory, for links to the uploaded files; empty when none.
    virtual QString WebAddress() const { return {}; }
    // What sessions do with files on the server (existing ones, temporary names, times); an editor without
    // the settings stores every file plainly.
    virtual RemoteFileHandling FileHandling() const { return {}; }
    // Remembers a fingerprint the user chose to trust, in the editor and in the profile's stored
    // section when the profile is saved under its description. False when it could not be stored.
    virtual bool TrustCertificate(const QString& fingerprint) = 0;
    // Sets the profile's encryption to None, as the user asked when a server offered none: in the editor,
    // and in the profile's stored section when the profile is saved under its description. False when it
    // could not be stored.
    virtual bool StoreNoEncryption() = 0;
    // The profile's protocol and what SFTP logs in with; an editor without them speaks FTP.
    virtual ConnectionProtocol Protocol() const { return ConnectionProtocol::Ftp; }
    virtual QString KeyFile() const { return QString(); }
    virtual QString KeyPassphrase() const { return QString(); }
    // The fingerprint of the SSH host key trusted for this profile; empty when none.
    virtual QString TrustedHostKey() const { return QString(); }
    // Remembers a host key the user chose to trust, as TrustCertificate does a certificate.
    virtual bool TrustHostKey(const QString& fingerprint)
    {
        (void)fingerprint;
        return false;
    }
};
