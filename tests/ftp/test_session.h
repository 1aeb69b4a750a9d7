#pragma once

#include "answering_session_requests.h"
#include "ftp/ftp_client.h"
#include "recording_session_events.h"
#include "session/cancel_token.h"
#include "session/session_config.h"
#include "session/session_record.h"

// One session's FTP client for the tests of its steps: the config a session would take from the
// editor's defaults and a fresh settings file, the record it counts and logs into, what a user would
// see of it (every block's progress included), the answers to its questions, its token, and the client
// over all of them. Its connections are closed when it goes.
struct TestSession
{
    TestSession();
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    SessionConfig config;
    SessionRecord record;
    RecordingSessionEvents events;
    AnsweringSessionRequests requests;
    CancelToken cancel;
    FtpClient client{record, config, events, requests, cancel};
};

// That config on its own: Auto mode to 127.0.0.1 port 21, start directory "/", active mode without
// encryption, the stored defaults of the options ("Verify Uploads" off, so the dialogue is the plain one).
SessionConfig TestSessionConfig();
