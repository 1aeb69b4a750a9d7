#include "platform/wait.h"

#include "platform/unwind.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
// The one wait that runs, and what it watches. Waits never nest: a wait is refused inside an event
// handler.
struct RunningWait
{
    QEventLoop* loop = nullptr;
    WaitSource watched = nullptr;
};
RunningWait runningWait;

// Clears the running wait however the wait is left, an exception out of a handler included, so no
// later wake-up can reach an event loop that is gone.
class RunningWaitScope
{
public:
    RunningWaitScope(QEventLoop& loop, WaitSource watched) { runningWait = {&loop, watched}; }
    ~RunningWaitScope() { runningWait = {}; }
    RunningWaitScope(const RunningWaitScope&) = delete;
    RunningWaitScope& operator=(const RunningWaitScope&) = delete;
};
} // namespace

WaitOutcome WaitUntil(const std::function<bool()>& done, int timeoutMs, WaitSource watched)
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
    RunningWaitScope running(loop, watched);
    while (true) {
        if (PendingUnwind() != UnwindRequest::None) {
            ThrowIfUnwindPending();
            return WaitOutcome::Unwound;
        }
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
    if (runningWait.loop && (runningWait.watched == nullptr || runningWait.watched == source))
        runningWait.loop->quit();
}

void WakeAllWaits()
{
    if (runningWait.loop)
        runningWait.loop->quit();
}

int ActiveWaitCount()
{
    return runningWait.loop ? 1 : 0;
}
