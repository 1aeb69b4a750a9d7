#include "support/worker_thread.h"

#include <QtGlobal>
#include <chrono>
#include <thread>

WorkerThread::WorkerThread(std::function<void()> function)
    : body(std::move(function))
{
    // The thread touches nothing of this object after it has said it finished.
    thread.reset(QThread::create([this] {
        body();
        finished.store(true, std::memory_order_release);
    }));
    thread->start();
}

WorkerThread::~WorkerThread()
{
    // The function uses what the test made: it cannot be left running once the test goes on.
    if (!Finished() || !thread->wait(kThreadGuardMs))
        qFatal("A worker thread did not end.");
}

bool WorkerThread::Finished(int timeoutMs)
{
    return PollUntil([this] { return finished.load(std::memory_order_acquire); }, timeoutMs);
}

bool PollUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
