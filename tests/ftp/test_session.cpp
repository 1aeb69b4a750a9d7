#include "test_session.h"

#include "settings/connect_timeout.h"
#include "settings/setting_keys.h"

SessionConfig TestSessionConfig()
{
    SessionConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.portText = QStringLiteral("21");
    config.startDirectory = QStringLiteral("/");
    config.transferMode = TransferMode::Auto;
    config.dataConnection = DataConnectionMode::Active;
    config.encryption = EncryptionMode::None;
    config.connectTimeoutSeconds = ConnectTimeoutSeconds(kConnectTimeoutDefault);
    config.asciiExtensions = kAsciiExtensionsDefault;
    config.verifyUploads = false;
    return config;
}

TestSession::TestSession()
    : config(TestSessionConfig())
{
}

TestSession::~TestSession()
{
    client.CloseConnections();
}
