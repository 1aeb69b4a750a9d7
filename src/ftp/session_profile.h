#pragma once

#include "ftp/profile_editor_view.h"

#include <QString>
#include <memory>

// The options a session works with.
struct SessionOptions
{
    int connectTimeoutSeconds = 0;
    QString asciiExtensions; // as stored: the extensions that Auto sends in ASCII type
    bool verifyUploads = false;
};

// The options as the settings file holds them now.
SessionOptions StoredSessionOptions();

// The profile as the editor showed it when the session started, with its connection settings. A
// certificate the user trusts during the session is kept here and handed on to the editor, which
// stores it with the profile, as long as the editor still shows that profile.
class SessionProfileSnapshot : public ProfileEditorView
{
public:
    explicit SessionProfileSnapshot(const ProfileEditorView& editor);

    QString hostname() const override { return hostText; }
    QString port() const override { return portText; }
    QString UserName() const override { return userText; }
    QString password() const override { return passwordText; }
    QString startdir() const override { return startdirText; }
    QString server_list() const override { return description; }
    bool BinaryMode() const override { return binary; }
    bool ASCIIMode() const override { return ascii; }
    bool AutoMode() const override { return automatic; }
    DataConnectionMode DataConnection() const override { return dataConnection; }
    EncryptionMode Encryption() const override { return encryption; }
    QString TrustedCertificate() const override { return trusted; }
    bool TrustCertificate(const QString& fingerprint) override;
    bool StoreNoEncryption() override;

private:
    // The editor while it still shows this profile: what the user decides during the session is
    // handed on to it, and to nothing else.
    ProfileEditorView* ShownEditor() const;

    QString hostText;
    QString portText;
    QString userText;
    QString passwordText;
    QString startdirText;
    QString description;
    bool binary;
    bool ascii;
    bool automatic;
    DataConnectionMode dataConnection;
    EncryptionMode encryption;
    QString trusted;
};

// A session's snapshot of the profile, its connection settings and the options, taken when it is made
// and held for as long as it lives. The session reads these alone: what the editor, the Connection
// Settings window or the Options window changes meanwhile counts from the next session on.
class SessionSnapshot
{
public:
    SessionSnapshot();
    ~SessionSnapshot();
    SessionSnapshot(const SessionSnapshot&) = delete;
    SessionSnapshot& operator=(const SessionSnapshot&) = delete;

    std::unique_ptr<SessionProfileSnapshot> profile; // none without an editor
    SessionOptions options;

private:
    SessionSnapshot* before;
};

// What a session's steps read: the snapshot while a session holds one; otherwise (a step run on its
// own) the editor and the settings file as they stand.
ProfileEditorView* SessionProfile();
SessionOptions CurrentSessionOptions();
