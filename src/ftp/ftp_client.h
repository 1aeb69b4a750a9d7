#pragma once

#include "ftp/data_connection_session.h"
#include "ftp/server_features.h"
#include "ftp/socket_control.h"
#include "session/session_config.h"
#include "session/session_record.h"
#include "settings/connection_options.h"

#include <QString>

// What a session has settled about encryption: the mode it negotiated with, held for the whole session,
// and whether its data connections are encrypted.
struct NegotiatedTls
{
    EncryptionMode mode = EncryptionMode::None;
    bool dataProtected = false;
};

// One session's FTP client: its control and data connections, what it learns of the server as it goes,
// and the record it counts and logs into. The FTP steps (ftp/*.h) take the client they work on. It reads
// only its SessionConfig, never the editor or the settings file. The record and the config belong to
// the session and outlive the client. What the user decides during the session (a certificate trusted,
// encryption set to None) is handed on to the editor only while it still shows the session's profile.
//
// The data connection accepts connections only from the control connection's peer, and ends cleanly
// only by Finish: a data connection whose stream ended cleanly tells the server that the file is
// complete. The control connection's Timer drives the connect countdown (see CountDownConnectTimeout).
class FtpClient
{
public:
    FtpClient(SessionRecord& record, const SessionConfig& config);
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    SocketControl& Control() { return control; }
    SocketControl& Data() { return data; }
    const SocketControl& Control() const { return control; }
    const SocketControl& Data() const { return data; }
    SessionRecord& Record() { return record; }
    const SessionConfig& Config() const { return config; }

    // Appends one entry to the session log.
    void Log(const QString& text) { record.AppendLogLine(text); }

    // The whole-connection steps. Every end of a session closes both, control first, and stops the connect
    // countdown, so that it does not go on waking an idle program.
    void CloseConnections();
    // The error window's shut-down: cancels what waits on each connection, then closes data and control.
    //
    // The window would first log off the server (QUIT) when both connections are busy. Both are busy
    // only while two waits run at once, one inside the other, and waits never nest (a QUIT sent from a
    // handler inside a wait would itself be a second wait), so no log-off is ever due here: a teardown
    // runs in the session's flow, where nothing waits, and an abort has closed both connections already.
    void ShutDownConnections();
    // The status window's Abort: "Transfer aborted", the abort sequence on control and then data,
    // "Connection terminated".
    void AbortConnections();

    // What the server said it supports: set once logged in (ExchangeServerFeatures).
    ServerFeatures features;
    // What the session has learnt about its data connections; starts afresh with each connect.
    DataConnectionSessionRecord dataConnections;
    NegotiatedTls tls;

private:
    SessionRecord& record;
    const SessionConfig& config;
    SocketControl control;
    SocketControl data;
};
