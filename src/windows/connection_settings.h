#pragma once

#include "settings/connection_options.h"
#include "settings/connection_protocol.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

// A profile's connection settings as the editor holds them (its working copy).
struct ConnectionChoices
{
    DataConnectionMode dataConnection = DataConnectionMode::Auto;
    EncryptionMode encryption = EncryptionMode::None;
    // SHA-256 fingerprint of the certificate trusted for the profile; empty: none.
    QString trustedCertificate;
    // Simultaneous transfers: how many files a session sends at once.
    int connections = kFewestConnections;
    // The protocol, and what SFTP logs in with and trusts.
    ConnectionProtocol protocol = ConnectionProtocol::Ftp;
    QString keyFile;
    QString keyPassphrase;
    QString trustedHostKey; // "SHA256:..."; empty: none
    // Connect again and go on when a connection drops.
    bool reconnect = false;
    // The web address of the start directory, for links to what a session uploaded; empty: none.
    QString webAddress;
    // Files already on the server, temporary names and modification times.
    RemoteFileHandling fileHandling = {};
};

// The modal "Connection Settings" window of a profile: how data connections are made, whether the session
// is encrypted, the certificate trusted for it, and how many files it sends at once. It only edits the choices it was
// given; whoever opened it takes them when OK was pressed.
class ConnectionSettings : public QDialog
{
    Q_OBJECT
public:
    explicit ConnectionSettings(const ConnectionChoices& current, QWidget* parent = nullptr);

    // What the window shows now, a forgotten certificate included.
    ConnectionChoices Choices() const;

    QRadioButton* ActiveOption = nullptr;
    QRadioButton* PassiveOption = nullptr;
    QRadioButton* AutoOption = nullptr;
    QRadioButton* NoEncryption = nullptr;
    QRadioButton* TlsWhenOffered = nullptr;
    QRadioButton* TlsRequired = nullptr;
    // Shown only when a certificate is trusted.
    QWidget* CertificateLine = nullptr;
    QLabel* CertificateCaption = nullptr;
    // The fingerprint, on two lines.
    QLabel* TrustedCertificate = nullptr;
    QPushButton* ForgetCertificate = nullptr;
    QSpinBox* SimultaneousTransfers = nullptr;
    // The protocol, first; for SFTP the data connection and encryption frames are disabled and the SSH
    // frame enabled.
    QRadioButton* FtpOption = nullptr;
    QRadioButton* SftpOption = nullptr;
    QGroupBox* DataConnectionFrame = nullptr;
    QGroupBox* EncryptionFrame = nullptr;
    QGroupBox* SshFrame = nullptr;
    QLineEdit* KeyFile = nullptr;
    QPushButton* BrowseKeyFile = nullptr;
    QLineEdit* KeyPassphrase = nullptr;
    // Shown only when a host key is trusted.
    QWidget* HostKeyLine = nullptr;
    QLabel* HostKeyCaption = nullptr;
    QLabel* TrustedHostKey = nullptr;
    QPushButton* ForgetHostKey = nullptr;
    QCheckBox* ReconnectWhenDropped = nullptr;
    QLineEdit* WebAddress = nullptr;
    QRadioButton* ReplaceExisting = nullptr;
    QRadioButton* SkipSameExisting = nullptr;
    QRadioButton* ResumeExisting = nullptr;
    QCheckBox* TemporaryNames = nullptr;
    QCheckBox* KeepTimes = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void OnForgetClick();
    // The protocol frame, put before the others, and the SSH frame, put after encryption (in
    // connection_settings_ssh.cpp).
    QGroupBox* MakeProtocolFrame(const ConnectionChoices& current);
    QGroupBox* MakeSshFrame(const ConnectionChoices& current);
    void ShowProtocol();
    void OnBrowseKeyFileClick();
    void OnForgetHostKeyClick();

    QString trustedCertificate;
    QString trustedHostKey;
};

// Opens the window modal over `parent` with *choices. True, with *choices replaced, when OK was pressed;
// false, with *choices as they were, when it was cancelled or closed.
bool EditConnectionSettings(QWidget* parent, ConnectionChoices* choices);
