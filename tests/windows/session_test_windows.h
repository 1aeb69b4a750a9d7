#pragma once

#include "engine/session.h"
#include "windows/program_session_windows.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

// The program's main window, loaded and shown as at start-up, for the session windows to find by name.
std::unique_ptr<QWidget> ShowMainWindow();

// Counts the paint events that reach one widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget);
    int Count() const { return count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count = 0;
};

// The session the drop loop last handed to the main window's session windows, or nullptr.
Session* HandedOverSession();

// Lets deleteLater() and the other posted events run, as the drop loop does between its polls.
void FlushPostedEvents();

// Processes events until a frame interval and a little more have passed: the status window paints,
// and shows the texts it keeps, on the frame clock.
void ProcessEventsForAFrame();

// Top-level widgets with this object name that are still alive (not yet deleted).
int LiveTopLevelCount(const QString& objectName);

// Pixels of a widget's rendering that are pure blue (the filled blocks of the progress bar).
int BluePixelCount(QWidget* widget);

// The windows a WindowTestSession sends to; a base of it so that they are made before the session.
struct WindowTestSessionWindows
{
    ProgramSessionWindows windows{nullptr};
};

// A session for the tests of the windows: it sends to windows of its own (without an editor), as the
// drop loop's sessions send to the program's, and is handed to them, so that its log is the one the log
// window shows.
class WindowTestSession : private WindowTestSessionWindows, public Session
{
public:
    WindowTestSession();
    ~WindowTestSession() override;

    ProgramSessionWindows& Windows() { return windows; }
    // The session's log as the windows were told it, from the first line on.
    void SetShownLog(const QStringList& lines);
};
