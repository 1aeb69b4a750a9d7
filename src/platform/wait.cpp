#include "platform/wait.h"

#include "platform/unwind.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <vector>

namespace {
std::vector<QEventLoop*> activeLoops;
}

WaitOutcome WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    ThrowIfUnwindPending();
    QElapsedTimer clock;
    clock.start();
    WaitOutcome outcome = WaitOutcome::Done;
    while (true) {
        if (PendingUnwind() != UnwindRequest::None) {
            outcome = WaitOutcome::Unwound;
            break;
        }
        if (done())
            break;
        qint64 left = 0;
        if (timeoutMs > 0) {
            left = timeoutMs - clock.elapsed();
            if (left <= 0) {
                outcome = WaitOutcome::TimedOut;
                break;
            }
        }
        QEventLoop loop;
        QTimer deadline;
        if (timeoutMs > 0) {
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
            deadline.start(static_cast<int>(left));
        }
        activeLoops.push_back(&loop);
        {
            EventHandlerScope handlers;
            loop.exec();
        }
        activeLoops.pop_back();
    }
    if (outcome == WaitOutcome::Unwound)
        ThrowIfUnwindPending();
    return outcome;
}

void WakeWaits()
{
    for (QEventLoop* loop : activeLoops)
        loop->quit();
}

int ActiveWaitCount()
{
    return static_cast<int>(activeLoops.size());
}
