#include "ftp_client_fixture.h"

#include "ftp/connect_to_server.h"
#include "ftp/log_in.h"
#include "settings/connect_timeout.h"

void FtpClientTest::SetConnectTimeout(const QString& text)
{
    config.connectTimeoutSeconds = ConnectTimeoutSeconds(text);
}

::testing::AssertionResult FtpClientTest::Connect(const QString& portText, const QString& host)
{
    config.portText = portText;
    if (ConnectToServer(client, host))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not connected; log: " << record.SessionLog.toStdString();
}

::testing::AssertionResult FtpClientTest::StartConnectAndLogIn(FtpServerFixture& server)
{
    if (!server.Start())
        return ::testing::AssertionFailure() << "server did not start: " << server.ErrorText().toStdString();
    return ConnectAndLogIn(server.PortText(), server.User(), server.Password(), server.Host());
}

::testing::AssertionResult FtpClientTest::ConnectAndLogIn(const QString& portText, const QString& user,
                                                          const QString& password, const QString& host)
{
    ::testing::AssertionResult connected = Connect(portText, host);
    if (!connected)
        return connected;
    if (!LogIn(client, user, password))
        return ::testing::AssertionFailure() << "USER or PASS not sent; log: " << record.SessionLog.toStdString();
    return ::testing::AssertionSuccess();
}

QString FtpClientTest::ErrorMessage() const
{
    return events.errorMessage;
}
