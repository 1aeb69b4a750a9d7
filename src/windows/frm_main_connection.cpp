#include "windows/connection_settings.h"
#include "windows/frm_main.h"

#include <QLineEdit>

// The Connection Settings window edits the working copy only, like the editor's fields: Save stores it,
// and a session started before that uses it as it stands.

void frmMain::OnConnectionButtonClick()
{
    ConnectionChoices choices{dataConnection, encryption,     trustedCertificate, connections, protocol,    keyFile,
                              keyPassphrase,  trustedHostKey, reconnect,          webAddress,  fileHandling};
    if (EditConnectionSettings(this, &choices)) {
        // A profile moved to SFTP while on FTP's port goes to SSH's.
        if (choices.protocol == ConnectionProtocol::Sftp && protocol != ConnectionProtocol::Sftp
            && editor.port->text().trimmed() == kFtpPortText)
            editor.port->setText(kSshPortText);
        protocol = choices.protocol;
        keyFile = choices.keyFile;
        keyPassphrase = choices.keyPassphrase;
        if (choices.trustedHostKey != trustedHostKey) {
            trustedHostKey = choices.trustedHostKey;
            loaded.hostKeyTrustEdited = true;
        }
        dataConnection = choices.dataConnection;
        encryption = choices.encryption;
        connections = choices.connections;
        reconnect = choices.reconnect;
        webAddress = choices.webAddress;
        fileHandling = choices.fileHandling;
        if (choices.trustedCertificate != trustedCertificate) {
            trustedCertificate = choices.trustedCertificate;
            loaded.trustEdited = true;
        }
    }
    RepaintImage1();
}
