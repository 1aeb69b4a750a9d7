#pragma once

// The one place that decides when a session may start. A drop onto the main window, a hand-over and a
// queued drop all wait while a session runs, and while the main window is disabled: a teardown's error
// window, the summary of the last session or the About window keeps it so until the user gives it back.
class DropLoopWindows;
bool SessionMayStart(const DropLoopWindows& windows);

// Whether a session runs: from the moment its drop is taken to its end, whichever way it ends. While it
// does, no window but the session's own gives the main window back.
bool SessionRunning();

// Marks a session as running for as long as it lives. The drop loop holds one for each drop it takes.
class RunningSession
{
public:
    RunningSession();
    ~RunningSession();
    RunningSession(const RunningSession&) = delete;
    RunningSession& operator=(const RunningSession&) = delete;
};
