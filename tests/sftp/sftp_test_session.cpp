#include "sftp_test_session.h"

#include "support/openssh_server_fixture.h"

SftpTestSession::SftpTestSession(const OpenSshServerFixture& server)
{
    config.protocol = ConnectionProtocol::Sftp;
    config.host = server.Host();
    config.portText = server.PortText();
    config.userName = server.User();
    config.startDirectory = server.Root();
    config.connectTimeoutSeconds = 30;
    config.verifyUploads = true;
}
