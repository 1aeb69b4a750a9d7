#pragma once

#include "ftp/ftp_client.h"
#include "support/ftp_server_fixture.h"
#include "test_session.h"

#include <QString>
#include <gtest/gtest.h>

// The FTP client's session steps driven without the program's windows: a client of the test's own with
// its config and record (TestSession: "Verify Uploads" off), what a user would see of it recorded
// (events, with the profile the windows keep the user's choices in: editor) and its questions answered
// as the test sets (requests). The client's countdown runs as in a session.
class FtpClientTest : public ::testing::Test
{
protected:
    // The "Connect Timeout" text as the session reads it from the settings file.
    void SetConnectTimeout(const QString& text);

    // ConnectToServer on the server's port; the result carries the session log when it fails.
    ::testing::AssertionResult Connect(const QString& portText, const QString& host = QStringLiteral("127.0.0.1"));
    // Connects and logs in as a session does (through the TLS negotiation when the config asks for it);
    // the result carries the session log when the login fails.
    ::testing::AssertionResult ConnectAndLogIn(const QString& portText, const QString& user, const QString& password,
                                               const QString& host = QStringLiteral("127.0.0.1"));
    // Starts the server, connects and logs in with its user and password.
    ::testing::AssertionResult StartConnectAndLogIn(FtpServerFixture& server);

    // The message the teardown put into the error window; empty when there was none.
    QString ErrorMessage() const;

    TestSession session;
    RecordingSessionEvents& events = session.events;
    AnsweringSessionRequests& requests = session.requests;
    RecordingSessionEvents::KeptProfile& editor = session.events.profile;
    SessionConfig& config = session.config;
    SessionRecord& record = session.record;
    FtpClient& client = session.client;
};
