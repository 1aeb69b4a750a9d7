#pragma once

#include "ftp/data_connection_session.h"
#include "ftp/remote_file_facts.h"
#include "ftp/remote_file_probes.h"
#include "ftp/server_features.h"
#include "ftp/socket_control.h"
#include "session/cancel_token.h"
#include "session/session_config.h"
#include "session/session_events.h"
#include "session/session_record.h"
#include "session/session_requests.h"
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
// only its SessionConfig, never the editor, the settings file or a window: what the user is to see goes
// out as notifications (Events(), coalescing progress), what the user is to decide as requests
// (Requests(), withdrawn when the session's token is cancelled). The record, the config, the sink, the
// requests and the token belong to the session and outlive the client.
//
// The data connection accepts connections only from the control connection's peer, and ends cleanly
// only by Finish: a data connection whose stream ended cleanly tells the server that the file is
// complete. The control connection's Timer drives the connect countdown (see CountDownConnectTimeout).
class FtpClient
{
public:
    FtpClient(SessionRecord& record, const SessionConfig& config, SessionEvents& events, SessionRequests& requests,
              const CancelToken& cancel);
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    SocketControl& Control() { return control; }
    SocketControl& Data() { return data; }
    const SocketControl& Control() const { return control; }
    const SocketControl& Data() const { return data; }
    SessionRecord& Record() { return record; }
    const SessionConfig& Config() const { return config; }
    // What the session shows, through this connection pair's poster: progress coalesced, all else in order.
    ProgressPoster& Events() { return events; }
    SessionRequests& Requests() { return requests; }
    const CancelToken& Cancel() const { return cancel; }

    // Appends one entry to the session log, and tells the windows; with the connection's mark first when
    // it has one.
    void Log(const QString& text);
    // The mark of this connection in the log ("[2] ") when the session sends over several; none otherwise.
    void SetLogMark(const QString& mark) { logMark = mark; }
    // Whether this connection's commands and reply lines go into the session log (DialogueLogPause clears
    // it for a while): the record's flag for the session's first connection, a flag of its own for
    // another (BecomeFurtherConnection), so that one connection's probe does not quiet the others.
    bool& LogDialogue() { return *logDialogue; }
    // Makes this client one of the session's further connections, which send files beside the first: a
    // dialogue flag of its own, and no connect countdown (the status window shows the first's files).
    void BecomeFurtherConnection();
    // A note for the log about a dropped entry (see AppendFileNote) that is not a file's end.
    void NoteEntry(const QString& localPath, const QString& ending);
    // A file the upload is done with: counted and filled when stored; its note (none when empty) logged.
    void EndFile(const QString& localPath, bool stored, const QString& noteEnding = QString());
    // Every block's progress, as the upload builds it, on to the poster.
    void ShowBlockProgress(const FileProgress& progress);
    // The last file the upload ended, as the windows were told: what an upload target reports of it.
    FileEnd lastFileEnd;
    // Asked by a teardown on this client whether it may end the session. A session that sends over
    // several connections lets the first teardown end it and no later one, nor one of a connection still
    // being set up (that connection is given up instead). Unset: always.
    std::function<bool()> mayEndSession;
    // The code of the last reply read on the control connection (0 before any), a 421 included.
    int lastReplyCode = 0;
    // That reply's last line as received, without its line end and control characters: what a
    // teardown that the reply caused gives as its reason. Empty before any.
    QString lastReplyLine;
    // Why the last connect failed, in the system's words or the greeting the server gave: set by
    // ConnectToServer when it returns false.
    QString connectFailure;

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
    // From any thread: ends what both connections do now and later, and resets them (SocketControl::Interrupt).
    void InterruptConnections();
    // Moves both connections to thread: called on the thread they live in, or before thread runs.
    void MoveToThread(QThread* thread);

    // What the server said it supports: set once logged in (ExchangeServerFeatures).
    ServerFeatures features;
    // The folders listed for the files already on the server; starts afresh with the features.
    RemoteListings listings;
    // The files asked about ahead where the server gives no listings; the facts start afresh with the
    // features.
    RemoteFileProbes probes;
    // What the session has learnt about its data connections; starts afresh with each connect.
    DataConnectionSessionRecord dataConnections;
    NegotiatedTls tls;

private:
    SessionRecord& record;
    const SessionConfig& config;
    ProgressPoster events;
    SessionRequests& requests;
    const CancelToken& cancel;
    SocketControl control;
    SocketControl data;
    QString logMark;
    bool ownLogDialogue = true;
    bool* logDialogue;
    QMetaObject::Connection countdown;
};
