#pragma once

#include "ftp/profile_editor_view.h"

// The main window's editor fields as plain texts, for FTP client and engine tests without windows.
// Registers itself as the current profile editor while it exists.
class FixedProfileEditor : public ProfileEditorView
{
public:
    FixedProfileEditor();
    ~FixedProfileEditor() override;

    QString hostname() const override { return hostnameText; }
    QString port() const override { return portText; }
    QString UserName() const override { return userNameText; }
    QString password() const override { return passwordText; }
    QString startdir() const override { return startdirText; }
    QString server_list() const override { return description; }
    bool BinaryMode() const override { return binaryMode; }
    bool ASCIIMode() const override { return asciiMode; }
    bool AutoMode() const override { return autoMode; }
    DataConnectionMode DataConnection() const override { return dataConnection; }
    EncryptionMode Encryption() const override { return encryption; }
    QString TrustedCertificate() const override { return trustedCertificate; }
    bool TrustCertificate(const QString& fingerprint) override
    {
        trustedCertificate = fingerprint;
        return true;
    }
    bool StoreNoEncryption() override
    {
        encryption = EncryptionMode::None;
        return true;
    }

    QString hostnameText = QStringLiteral("127.0.0.1");
    QString portText = QStringLiteral("21");
    QString userNameText;
    QString passwordText;
    QString startdirText = QStringLiteral("/");
    QString description;
    bool binaryMode = false;
    bool asciiMode = false;
    bool autoMode = true;
    // A plain FTP client's settings: active mode, no encryption.
    DataConnectionMode dataConnection = DataConnectionMode::Active;
    EncryptionMode encryption = EncryptionMode::None;
    QString trustedCertificate;
};
