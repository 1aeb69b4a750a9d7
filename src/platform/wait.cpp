#include "platform/wait.h"

#include "platform/unwind.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
// The one wait that runs. Waits never nest: a wait is refused inside an event handler.
QEventLoop* runningWait = nullptr;

// Clears the running wait however the wait is left, an exception out of a handler included, so no
// later wake-up can reach an event loop that is gone.
class RunningWaitScope
{
public:
    explicit RunningWaitScope(QEventLoop& loop) { runningWait = &loop; }
    ~RunningWaitScope() { runningWait = nullptr; }
    RunningWaitScope(const RunningWaitScope&) = delete;
    RunningWaitScope& operator=(const RunningWaitScope&) = delete;
};
} // namespace

WaitOutcome WaitUntil(const std::function<bool()>& done, int timeoutMs)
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
    RunningWaitScope running(loop);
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

void WakeWaits()
{
    if (runningWait)
        runningWait->quit();
}

int ActiveWaitCount()
{
    return runningWait ? 1 : 0;
}
