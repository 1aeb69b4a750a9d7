/*
 * Prepares the session state and settings before a test, and stops the countdown and closes the
 * sockets after it. The connect helpers build on each other: StartConnectAndLogIn starts the
 * server and hands its port, user, password and host to ConnectAndLogIn, which goes through
 * Connect to ConnectToServer and then to LogIn. Each returns an assertion result, so a test can
 * stop at the first step that failed and show its reason.
 */
#include "ftp_client_fixture.h"

#include "ftp/connect_countdown.h"
#include "ftp/connect_to_server.h"
#include "ftp/ftp_sockets.h"
#include "ftp/log_in.h"
#include "ftp/session_sockets.h"
#include "ftp/session_state.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"

void FtpClientTest::SetUp()
{
    SessionState.LogDialogue = true;
    // The exact dialogue of the plain commands, without the size check of verified uploads.
    SettingsStore().SaveValue(kSetupSection, kVerifyUploadsKey, QStringLiteral("0"));
    // The connection ends with timerContext, a member of the fixture, so countdown handlers do not
    // pile up on Socket1 from one test to the next.
    QObject::connect(&Socket1(), &SocketControl::Timer, &timerContext, [] { CountDownConnectTimeout(); });
}

void FtpClientTest::TearDown()
{
    Socket1().SetTimerInterval(0);
    DisconnectSessionSockets();
}

void FtpClientTest::SetConnectTimeout(const QString& text)
{
    SettingsStore store;
    store.SaveValue(kSetupSection, kConnectTimeoutKey, text);
}

::testing::AssertionResult FtpClientTest::Connect(const QString& portText, const QString& host)
{
    // ConnectToServer takes the host alone; the port reaches it through the editor's field, which
    // must be set first.
    editor.portText = portText;
    if (ConnectToServer(host))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not connected; log: " << SessionState.SessionLog.toStdString();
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
    // False means that a command could not be sent. A refused login or a failed read leaves LogIn
    // by an exception instead, which passes through this helper to the test.
    if (!LogIn(user, password))
        return ::testing::AssertionFailure() << "USER or PASS not sent; log: " << SessionState.SessionLog.toStdString();
    return ::testing::AssertionSuccess();
}

QString FtpClientTest::ErrorMessage() const
{
    return windows.errorMessage;
}
