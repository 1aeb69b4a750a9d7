#include "engine/beside_user_interface.h"

#include "platform/unwind.h"
#include "platform/wait.h"

#include <QThread>
#include <atomic>
#include <exception>
#include <memory>

void RunBesideUserInterface(const std::function<void()>& step)
{
    std::atomic<bool> abandoned{false};
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        {
            const ThreadAbandonFlag abandon(abandoned);
            try {
                step();
            } catch (...) {
                failure = std::current_exception();
            }
        }
        finished = true;
        WakeWaits(&finished);
    }));
    // The thread's end is taken from its last store too, not from the join alone, whose lock the thread
    // sanitizer cannot see: what the step wrote is then this thread's to read, and its flag to drop.
    const auto join = [&] {
        worker->wait();
        while (!finished.load())
            QThread::yieldCurrentThread();
    };
    worker->setObjectName(QStringLiteral("Drop step"));
    worker->start();
    try {
        while (!finished.load()) {
            // Inside an event handler nothing may wait here: the step is waited for below.
            if (WaitUntil([&] { return finished.load(); }, 0, &finished) == WaitOutcome::Unwound)
                break;
        }
    } catch (const SessionUnwind&) {
        abandoned = true;
        join();
        throw;
    }
    join();
    if (failure)
        std::rethrow_exception(failure);
}
