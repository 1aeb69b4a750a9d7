#include "ftp/session_profile.h"

#include "platform/process_state.h"
#include "settings/connect_timeout.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/verify_uploads.h"

namespace {
SessionSnapshot* held = nullptr;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { held = nullptr; });
} // namespace

SessionOptions StoredSessionOptions()
{
    const SettingsStore store;
    SessionOptions options;
    options.connectTimeoutSeconds
        = ConnectTimeoutSeconds(store.GetValue(kSetupSection, kConnectTimeoutKey, kConnectTimeoutDefault));
    options.asciiExtensions = store.GetValue(kSetupSection, kAsciiExtensionsKey, kAsciiExtensionsDefault);
    options.verifyUploads
        = VerifyUploadsEnabled(store.GetValue(kSetupSection, kVerifyUploadsKey, kVerifyUploadsDefault));
    return options;
}

SessionProfileSnapshot::SessionProfileSnapshot(const ProfileEditorView& editor)
    : hostText(editor.hostname())
    , portText(editor.port())
    , userText(editor.UserName())
    , passwordText(editor.password())
    , startdirText(editor.startdir())
    , description(editor.server_list())
    , binary(editor.BinaryMode())
    , ascii(editor.ASCIIMode())
    , automatic(editor.AutoMode())
    , dataConnection(editor.DataConnection())
    , encryption(editor.Encryption())
    , trusted(editor.TrustedCertificate())
{
}

bool SessionProfileSnapshot::TrustCertificate(const QString& fingerprint)
{
    trusted = fingerprint;
    ProfileEditorView* editor = ShownEditor();
    return editor && editor->TrustCertificate(fingerprint);
}

bool SessionProfileSnapshot::StoreNoEncryption()
{
    encryption = EncryptionMode::None;
    ProfileEditorView* editor = ShownEditor();
    return editor && editor->StoreNoEncryption();
}

ProfileEditorView* SessionProfileSnapshot::ShownEditor() const
{
    ProfileEditorView* editor = CurrentProfileEditor();
    return editor && editor->server_list() == description ? editor : nullptr;
}

SessionSnapshot::SessionSnapshot()
    : options(StoredSessionOptions())
    , before(held)
{
    if (const ProfileEditorView* editor = CurrentProfileEditor())
        profile = std::make_unique<SessionProfileSnapshot>(*editor);
    held = this;
}

SessionSnapshot::~SessionSnapshot()
{
    if (held == this)
        held = before;
}

ProfileEditorView* SessionProfile()
{
    if (held)
        return held->profile.get();
    return CurrentProfileEditor();
}

SessionOptions CurrentSessionOptions()
{
    return held ? held->options : StoredSessionOptions();
}
