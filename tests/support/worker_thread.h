#pragma once

#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

// A generous bound on what a test waits for from another thread, so that a broken build fails instead
// of hanging; nothing is measured against it.
inline constexpr int kThreadGuardMs = 20000;

// Runs a function in a QThread of its own, as the session's worker runs: the objects it makes live in
// that thread, and its waits run that thread's event loop. What the function leaves for the test is read
// once Finished() is true: its end is handed over through an atomic, so it is ordered for the race
// checker too (Qt's own thread end is not instrumented).
class WorkerThread
{
public:
    explicit WorkerThread(std::function<void()> body);
    // Waits for the end; one that does not come within the guard ends the test process.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Waits up to timeoutMs for the function to return: true then.
    bool Finished(int timeoutMs = kThreadGuardMs);

private:
    std::function<void()> body;
    std::atomic<bool> finished{false};
    std::unique_ptr<QThread> thread;
};

// Polls condition (a look at atomics) every millisecond until it is true or timeoutMs have passed.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs = kThreadGuardMs);
