#include "windows/frm_main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// ProfileEditorView: a session reads the editor's fields as they stand, saved or not.

QString frmMain::hostname() const
{
    return editor.hostname->text();
}

QString frmMain::port() const
{
    return editor.port->text();
}

QString frmMain::UserName() const
{
    return editor.UserName->text();
}

QString frmMain::password() const
{
    return editor.password->text();
}

QString frmMain::startdir() const
{
    return editor.startdir->text();
}

QString frmMain::server_list() const
{
    return editor.server_list->currentText();
}

bool frmMain::BinaryMode() const
{
    return editor.BinaryMode->isChecked();
}

bool frmMain::ASCIIMode() const
{
    return editor.ASCIIMode->isChecked();
}

bool frmMain::AutoMode() const
{
    return editor.AutoMode->isChecked();
}

DataConnectionMode frmMain::DataConnection() const
{
    return dataConnection;
}

EncryptionMode frmMain::Encryption() const
{
    return encryption;
}

QString frmMain::TrustedCertificate() const
{
    return trustedCertificate;
}

int frmMain::Connections() const
{
    return connections;
}

bool frmMain::Reconnect() const
{
    return reconnect;
}

QString frmMain::WebAddress() const
{
    return webAddress;
}

RemoteFileHandling frmMain::FileHandling() const
{
    return fileHandling;
}

// Trust is kept at once for a saved profile: the user decided it in the middle of a session and should not
// be asked again because Save was not pressed afterwards.
bool frmMain::TrustCertificate(const QString& fingerprint)
{
    trustedCertificate = fingerprint;
    const QString description = server_list();
    if (!profiles.IsSaved(description))
        return true;
    if (profiles.SaveTrustedCertificate(description, fingerprint))
        return true;
    // Not in the file yet: the next Save writes it with the rest of the profile.
    loaded.trustEdited = true;
    return false;
}

ConnectionProtocol frmMain::Protocol() const
{
    return protocol;
}

QString frmMain::KeyFile() const
{
    return keyFile;
}

QString frmMain::KeyPassphrase() const
{
    return keyPassphrase;
}

QString frmMain::TrustedHostKey() const
{
    return trustedHostKey;
}

// Kept at once, as a trusted certificate is.
bool frmMain::TrustHostKey(const QString& fingerprint)
{
    trustedHostKey = fingerprint;
    const QString description = server_list();
    if (!profiles.IsSaved(description))
        return true;
    if (profiles.SaveTrustedHostKey(description, fingerprint))
        return true;
    loaded.hostKeyTrustEdited = true;
    return false;
}

// Kept like a trust, for the same reason: the user answered in the middle of a session. The working copy
// changes in any case, so an unsaved profile's next Save stores it with the rest.
bool frmMain::StoreNoEncryption()
{
    encryption = EncryptionMode::None;
    const QString description = server_list();
    if (!profiles.IsSaved(description))
        return true;
    return profiles.SaveEncryption(description, EncryptionMode::None);
}
