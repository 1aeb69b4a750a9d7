#pragma once

#include "fixed_profile_editor.h"
#include "recording_session_windows.h"
#include "recording_status_view.h"
#include "support/ftp_server_fixture.h"

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

// The FTP client's session steps driven without the program's windows: the editor's fields as plain
// texts, a status view that records what it is told, session windows that keep the teardown's message, and Socket1's
// Timer wired to the countdown as the main window wires it. "Verify Uploads" is stored off.
class FtpClientTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The "Connect Timeout" setting in the real settings file.
    static void SetConnectTimeout(const QString& text);

    // ConnectToServer on the server's port; the result carries the session log when it fails.
    ::testing::AssertionResult Connect(const QString& portText, const QString& host = QStringLiteral("127.0.0.1"));
    // Connects and logs in as a session does (through the TLS negotiation when the editor asks for it);
    // the result carries the session log when the login fails.
    ::testing::AssertionResult ConnectAndLogIn(const QString& portText, const QString& user, const QString& password,
                                               const QString& host = QStringLiteral("127.0.0.1"));
    // Starts the server, connects and logs in with its user and password.
    ::testing::AssertionResult StartConnectAndLogIn(FtpServerFixture& server);

    // The message the teardown put into the error window; empty when there was none.
    QString ErrorMessage() const;

    FixedProfileEditor editor;
    RecordingStatusView status;
    RecordingSessionWindows windows;
    QObject timerContext;
};
