#pragma once

#include "ftp/ftp_client.h"
#include "session/session_config.h"
#include "session/session_record.h"

// One session's FTP client for the tests of its steps: the config a session would take from the test
// editor's defaults (FixedProfileEditor) and a fresh settings file, the record it counts and logs into,
// and the client over both. Its connections are closed when it goes.
struct TestSession
{
    TestSession();
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    SessionConfig config;
    SessionRecord record;
    FtpClient client{record, config};
};

// That config on its own: Auto mode to 127.0.0.1 port 21, start directory "/", active mode without
// encryption, the stored defaults of the options ("Verify Uploads" off, so the dialogue is the plain one).
SessionConfig TestSessionConfig();
