#include "engine/session_config_source.h"

#include "settings/connect_timeout.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/verify_uploads.h"

SessionConfig SessionConfigOf(const ProfileEditorView* editor)
{
    SessionConfig config;
    if (editor) {
        config.host = editor->hostname();
        config.portText = editor->port();
        config.userName = editor->UserName();
        config.password = editor->password();
        config.startDirectory = editor->startdir();
        config.description = editor->server_list();
        config.transferMode = TransferModeOf(editor->BinaryMode(), editor->ASCIIMode(), editor->AutoMode());
        config.dataConnection = editor->DataConnection();
        config.encryption = editor->Encryption();
        config.trustedFingerprint = editor->TrustedCertificate();
        config.connections = editor->Connections();
        config.protocol = editor->Protocol();
        config.keyFile = editor->KeyFile();
        config.keyPassphrase = editor->KeyPassphrase();
        config.trustedHostKey = editor->TrustedHostKey();
        config.reconnect = editor->Reconnect();
        config.webAddress = editor->WebAddress().trimmed();
        config.fileHandling = editor->FileHandling();
    }
    const SettingsStore store;
    config.connectTimeoutSeconds
        = ConnectTimeoutSeconds(store.GetValue(kSetupSection, kConnectTimeoutKey, kConnectTimeoutDefault));
    config.asciiExtensions = store.GetValue(kSetupSection, kAsciiExtensionsKey, kAsciiExtensionsDefault);
    config.verifyUploads
        = VerifyUploadsEnabled(store.GetValue(kSetupSection, kVerifyUploadsKey, kVerifyUploadsDefault));
    return config;
}

LeaveOutPatterns StoredLeaveOutPatterns()
{
    return LeaveOutPatterns(SettingsStore().GetValue(kSetupSection, kLeaveOutKey, kLeaveOutDefault));
}
