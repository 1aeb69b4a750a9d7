#include "windows/connection_settings.h"
#include "windows/frm_main.h"

// The Connection Settings window edits the working copy only, like the editor's fields: Save stores it,
// and a session started before that uses it as it stands.

void frmMain::OnConnectionButtonClick()
{
    ConnectionChoices choices{dataConnection, encryption, trustedCertificate, connections, fileHandling};
    if (EditConnectionSettings(this, &choices)) {
        dataConnection = choices.dataConnection;
        encryption = choices.encryption;
        connections = choices.connections;
        fileHandling = choices.fileHandling;
        if (choices.trustedCertificate != trustedCertificate) {
            trustedCertificate = choices.trustedCertificate;
            loaded.trustEdited = true;
        }
    }
    RepaintImage1();
}
