#pragma once

#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"
#include "test_session.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

// Starts the server, connects the client's control connection to it (with the given time-out, also the
// connection time-out the data connection waits by) and logs in, as a session does before its first
// upload.
::testing::AssertionResult ConnectAndLogIn(FtpClient& client, FtpServerFixture& server, int timeoutMs = 10000);

// Sends the command and reads its reply; -1 when it could not be sent.
int Exchange(FtpClient& client, const QString& command, QString* text = nullptr);

// Each upload test logs in on a server of its own, then uploads with a client of its own (binary mode
// unless the test sets another) whose notifications are recorded, and files from its own tree.
class UploadFileTest : public ::testing::Test
{
protected:
    UploadFileTest() { config.transferMode = TransferMode::Binary; }

    // The commands after the login, each PORT without its argument (the port is the system's choice).
    static QStringList CommandsAfterLogin(const FtpServerFixture& server);

    TempTree tree;
    TestSession session;
    RecordingSessionEvents& events = session.events;
    AnsweringSessionRequests& requests = session.requests;
    SessionConfig& config = session.config;
    SessionRecord& record = session.record;
    FtpClient& client = session.client;
};

// What the status window's Abort button does while a session waits: logs the closing lines, writes the
// abort sequence to both connections, closes them and marks the session abandoned. It runs as a handler.
void PressAbort(FtpClient& client);

// The ways an upload's case can end it part-way through the file.
enum class WayOut
{
    None, // the file is sent whole
    ServerStopsReading, // nothing from the program's side: the send times out and the session is torn down
    Abort, // the status window's Abort
    Exit, // the main window closed: the program's exit unwinds the session
    TerminationRequest, // SIGTERM, which ends the program through its exit (once termination requests are handled)
    ErrorWindowShutDown, // the error window of another teardown shuts the sockets down
};

// Has the view take the way out once some of the file has gone, in the session's own flow as the status
// window's handlers run between blocks; taken turns true then (never for WayOut::None).
void TakeWayOutPartWay(FtpClient& client, RecordingSessionEvents& events, WayOut way, bool& taken);

// Watches, from a timer that fires on every pass of event processing, the passes that the upload runs
// between blocks (those outside any blocking wait), noting the bar value of each.
class BetweenBlocksProbe
{
public:
    explicit BetweenBlocksProbe(const RecordingSessionEvents& events);
    ~BetweenBlocksProbe();
    // Bar values at which events were processed outside a wait.
    std::vector<qint64> passes;

private:
    QTimer timer;
};

// A client bound to 127.0.0.2, a loopback address that is not the control connection's peer. False
// when this machine cannot bind there.
bool ConnectFromOtherAddress(QTcpSocket& client, quint16 port);

// The files the process holds open, by their full paths.
QStringList OpenFilePaths();

// The server's stored copy of a file, or an empty array when there is none.
QByteArray StoredBytes(const FtpServerFixture& server, const QString& remoteName);

// The session log's note about a file: CR LF, CR LF, "*** Note: ", the path, the ending, CR LF.
QString FileNote(const QString& localPath, const QString& ending);
