#pragma once

#include "ftp/profile_editor_view.h"
#include "ftp/session_windows.h"
#include "ftp/status_view.h"
#include "support/ftp_server_fixture.h"
#include "support/temp_tree.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

// Starts the server, connects Socket1 to it (with the given time-out, also the connection time-out the
// data connection waits by) and logs in, as a session does before its first upload.
::testing::AssertionResult ConnectAndLogIn(FtpServerFixture& server, int timeoutMs = 10000);

// Sends the command and reads its reply; -1 when it could not be sent.
int Exchange(const QString& command, QString* text = nullptr);

// The status view the upload writes to, keeping every value it was given, in order.
class RecordingStatusView : public StatusView
{
public:
    RecordingStatusView() { SetCurrentStatusView(this); }
    ~RecordingStatusView() override
    {
        if (CurrentStatusView() == this)
            SetCurrentStatusView(nullptr);
    }

    void Show() override { shown = true; }
    void Repaint() override { ++repaints; }
    bool IsMinimized() const override { return minimized; }
    void SetCaption(const QString& caption) override { captions << caption; }
    void SetStatus(const QString& text) override { statuses << text; }
    void SetCurrentFile(const QString& text) override { currentFiles << text; }
    void SetBytesNow(const QString& text) override { bytesNow << text; }
    void SetAbortEnabled(bool enabled) override { abortEnabled = enabled; }
    void SetCloseEnabled(bool enabled) override { closeEnabled = enabled; }
    void SetViewLogEnabled(bool enabled) override { viewLogEnabled = enabled; }
    void SetBarMin(qint64 value) override { barMin = value; }
    void SetBarMax(qint64 value) override { barMax = value; }
    void SetBarValue(qint64 value) override { barValues.push_back(value); }
    qint64 BarMax() const override { return barMax; }
    void RefreshBar() override { ++barRefreshes; }

    qint64 LastBarValue() const { return barValues.empty() ? 0 : barValues.back(); }

    bool minimized = false;
    bool shown = false;
    int repaints = 0;
    QStringList captions;
    QStringList statuses;
    QStringList currentFiles;
    QStringList bytesNow;
    bool abortEnabled = false;
    bool closeEnabled = true;
    bool viewLogEnabled = true;
    qint64 barMin = -1;
    qint64 barMax = -1;
    std::vector<qint64> barValues;
    int barRefreshes = 0;
};

// The main window's editor as the upload reads it: only the transfer mode matters here.
class ModeEditor : public ProfileEditorView
{
public:
    enum class Mode
    {
        Binary,
        Ascii,
        Auto,
    };
    explicit ModeEditor(Mode mode = Mode::Binary)
        : mode(mode)
    {
        SetCurrentProfileEditor(this);
    }
    ~ModeEditor() override
    {
        if (CurrentProfileEditor() == this)
            SetCurrentProfileEditor(nullptr);
    }

    QString hostname() const override { return {}; }
    QString port() const override { return {}; }
    QString UserName() const override { return {}; }
    QString password() const override { return {}; }
    QString startdir() const override { return {}; }
    QString server_list() const override { return {}; }
    bool BinaryMode() const override { return mode == Mode::Binary; }
    bool ASCIIMode() const override { return mode == Mode::Ascii; }
    bool AutoMode() const override { return mode == Mode::Auto; }

    Mode mode;
};

// Session windows that only keep the message a teardown gives the error window.
class MessageKeepingWindows : public SessionWindows
{
public:
    MessageKeepingWindows() { SetCurrentSessionWindows(this); }
    ~MessageKeepingWindows() override
    {
        if (CurrentSessionWindows() == this)
            SetCurrentSessionWindows(nullptr);
    }

    void ShowStatusWindow() override { }
    void FocusMainWindow() override { }
    void UnloadStatusWindow() override { }
    void SetMainWindowNormal() override { }
    void ShowErrorWindow() override { ++errorWindowShows; }
    void PlaceErrorWindow() override { }
    void SetErrorMessage(const QString& text) override { message = text; }
    void EndSessionWindows() override { }

    int errorWindowShows = 0;
    QString message;
};

// Each upload test logs in on a server of its own, then uploads with this status view, editor mode and
// session windows, and files from its own tree.
class UploadFileTest : public ::testing::Test
{
protected:
    // The commands after the login, each PORT without its argument (the port is the system's choice).
    static QStringList CommandsAfterLogin(const FtpServerFixture& server);

    RecordingStatusView view;
    ModeEditor editor;
    MessageKeepingWindows windows;
    TempTree tree;
};

// What the status window's Abort button does while a session waits: logs the closing lines, writes the
// abort sequence to both sockets, closes them and marks the session abandoned. It runs as a handler.
void PressAbort();

// Watches, from a timer that fires on every pass of event processing, the passes that the upload runs
// between blocks (those outside any blocking wait), noting the bar value of each.
class BetweenBlocksProbe
{
public:
    explicit BetweenBlocksProbe(const RecordingStatusView& view);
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
