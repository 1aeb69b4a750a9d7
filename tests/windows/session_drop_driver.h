#pragma once

#include "engine/session.h"
#include "support/temp_tree.h"
#include "windows/frm_main.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The lines a teardown adds to the session log.
extern const QString kClosingLines;

// A message as the error window's text box holds it: its CR LF pairs are line breaks there.
QString AsShown(QString message);

// The error window's text, as shown, for a session the server or the connection ended: the message,
// a blank line, "Server: <host>, port <port>" and the reason on a line of its own (none when empty).
QString AsShownWithCause(const QString& message, const QString& host, const QString& port,
                         const QString& reason = QString());
// The error window's first lines: its text before the server's line (all of it when there is none).
QString FirstLinesOf(const QString& shown);
// Whether the error window's text, as shown, is the abort's naming each of the files (remote paths) as
// left partial on the server, one line each: "<path>: about <n> <unit> of <size> were sent; it is
// incomplete on the server", size as the overall line writes it ("67.1 MB").
::testing::AssertionResult IsAbortLeavingPartial(const QString& shown, const QStringList& files, const QString& size);
// The log line of such an end's cause, as it stands before the closing lines (with its CR LF first).
QString CauseLogLine(const QString& host, const QString& port, const QString& reason = QString());

// How the program looks once a session is over and the drop loop polls again.
struct AfterSession
{
    QString errorMessage;
    QString log;
    bool mainWindowEnabled = false;
    bool mainWindowMinimized = false;
    bool mainWindowBusyPointer = false;
    bool statusWindowLoaded = false;
    bool socket1Active = false;
    bool socket2Active = false;
    int socket1TimerInterval = 0;
    qint64 sessionMs = 0;
    // What the status window shows, when it is still loaded (the summary of a session that stored files).
    QString status;
    QString currentFile;
    QString bytesNow;
    QString caption;
    bool statusWindowShown = false;
    bool statusWindowMinimized = false;
    bool abortEnabled = false;
    bool closeEnabled = false;
    bool viewLogEnabled = false;
};

// The real main window over the real settings file, with one saved description, driven through the
// real drop loop and the real session as a user drives it: a drop, then the answer to what the session
// shows at its end. "Verify Uploads" is stored off, so sessions send the plain commands; the tests of
// verified uploads turn it on.
class DropSessionTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The editor as the user left it: saved or not, the session takes what it shows. Auto mode.
    void FillEditor(const QString& host, const QString& port, const QString& user, const QString& password,
                    const QString& startdir);
    // The editor filled for a running server (the fixtures of pyftpdlib and vsftpd).
    template <typename Server> void FillEditor(const Server& server, const QString& startdir = QStringLiteral("/"))
    {
        FillEditor(server.Host(), server.PortText(), server.User(), server.Password(), startdir);
    }

    // Runs each drop through the real drop loop and the real session. Once a session is over and the
    // loop polls again, what the program shows is taken, then between(k) runs (to change the editor
    // or press buttons). Then, while the main window is still disabled, the user gives it back as
    // they must before the next drop: OK in the error window, or Close in the status window that
    // shows the summary.
    std::vector<AfterSession> RunDrops(
        const QList<QStringList>& drops, const std::function<void(int)>& between = [](int) {});

    template <typename Server> static ::testing::AssertionResult Started(Server& server)
    {
        if (server.Start())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << server.ErrorText().toStdString();
    }

    std::unique_ptr<frmMain> window;
    TempTree tree;
    // Runs as each session starts, inside the drop loop, before the session's first step.
    std::function<void(Session&)> atSessionStart;
    // When set, makes the first drop inside the running drop loop, in place of pushing the first of the
    // drops given (as the file chooser does); the first of them is then not used.
    std::function<void()> makeFirstDrop;

private:
    AfterSession Observe(qint64 sessionMs) const;
};

// The bytes of a file, or a null array when it cannot be read (so that a missing file never equals an
// empty one).
QByteArray FileBytes(const QString& path);

// Clicks the status window's Abort button once a send has waited for a while (ten ticks of 20 ms) with
// the progress bar standing still: the server has stopped reading and the system's buffers are full.
class AbortWhenTheSendStalls
{
public:
    AbortWhenTheSendStalls();

    qint64 barWhenAborted = 0;
    QElapsedTimer sinceAbort; // valid once Abort was clicked

private:
    QTimer timer;
    qint64 lastBar = 0;
    int quietTicks = 0;
};
