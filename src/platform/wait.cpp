#include "platform/wait.h"

#include "platform/unwind.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <vector>

namespace {
// A running wait, and what it watches. Waits never nest, so a thread has at most one.
struct RunningWait
{
    QEventLoop* loop = nullptr;
    WaitSource watched = nullptr;
};

// The calling thread's running wait: wake-ups made on the thread reach it directly.
thread_local RunningWait* threadWait = nullptr;

// Every thread's running wait, for wake-ups made on another thread. A wait leaves the list before its
// event loop goes, and a wake-up from elsewhere reaches the loop only under the lock, so it never
// reaches a loop that is gone.
std::mutex waitsGuard;
std::vector<RunningWait*> runningWaits; // under waitsGuard
// How many waits the list holds: a wake-up takes the lock only when a wait runs on another thread.
std::atomic<int> waitsInProcess{0};

// Lists the wait for its thread and for the others, and clears it however the wait is left, an
// exception out of a handler included, so no later wake-up can reach an event loop that is gone.
class RunningWaitScope
{
public:
    explicit RunningWaitScope(RunningWait& wait)
        : wait(wait)
    {
        {
            const std::lock_guard lock(waitsGuard);
            runningWaits.push_back(&wait);
        }
        // Sequentially consistent, as the waker's look at the count and the atomics that both look at:
        // either the waker sees this wait, or this wait's first look at its condition sees the change.
        waitsInProcess.fetch_add(1);
        threadWait = &wait;
    }
    ~RunningWaitScope()
    {
        threadWait = nullptr;
        {
            const std::lock_guard lock(waitsGuard);
            runningWaits.erase(std::find(runningWaits.begin(), runningWaits.end(), &wait));
        }
        waitsInProcess.fetch_sub(1);
    }
    RunningWaitScope(const RunningWaitScope&) = delete;
    RunningWaitScope& operator=(const RunningWaitScope&) = delete;

private:
    RunningWait& wait;
};

// Wakes the waits of other threads that watch source (every one of them when every is set). The loop
// lives in its own thread: a queued call quits it there, and one that arrives between two runs of the
// loop waits in the queue for the next, so it is not lost.
void WakeOtherThreads(WaitSource source, bool every)
{
    const RunningWait* own = threadWait;
    // Looked at after what the waker changed was stored (see WaitUntil); on this machine a plain read.
    if (waitsInProcess.load() <= (own ? 1 : 0))
        return;
    const std::lock_guard lock(waitsGuard);
    for (RunningWait* wait : runningWaits) {
        // Another thread's wait on nothing in particular is not woken by this thread's sources.
        if (wait == own || !(every || (source && wait->watched == source)))
            continue;
        // By name: the call is then made and taken wholly inside Qt, whose queue orders it.
        QMetaObject::invokeMethod(wait->loop, "quit", Qt::QueuedConnection);
    }
}
} // namespace

WaitOutcome WaitUntil(const std::function<bool()>& done, int timeoutMs, WaitSource watched,
                      const std::atomic<bool>* interrupted)
{
    // A second wait inside a handler would starve the first one's deadline and abort check, and could
    // take the bytes that the first one waits for.
    if (InsideEventHandler())
        return WaitOutcome::Unwound;
    ThrowIfUnwindPending();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    RunningWait wait{&loop, watched};
    RunningWaitScope running(wait);
    while (true) {
        if (UnwindRequestedHere()) {
            ThrowIfUnwindPending();
            return WaitOutcome::Unwound;
        }
        if (interrupted && interrupted->load())
            return WaitOutcome::Interrupted;
        if (done())
            return WaitOutcome::Done;
        if (timeoutMs > 0) {
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0)
                return WaitOutcome::TimedOut;
            // A timer that fired a little early is started again for what is left.
            if (!deadline.isActive())
                deadline.start(static_cast<int>(left));
        }
        EventHandlerScope handlers;
        loop.exec();
    }
}

void WakeWaits(WaitSource source)
{
    if (RunningWait* own = threadWait; own && (own->watched == nullptr || own->watched == source))
        own->loop->quit();
    WakeOtherThreads(source, false);
}

void WakeAllWaits()
{
    if (RunningWait* own = threadWait)
        own->loop->quit();
    WakeOtherThreads(nullptr, true);
}

int ActiveWaitCount()
{
    return threadWait ? 1 : 0;
}

int WaitsRunningInProcess()
{
    return waitsInProcess.load();
}
