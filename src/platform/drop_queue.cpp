/*
 * Holds the one process-wide queue of drops, first in and first out, and registers its emptying
 * with the process-state reset.
 */
#include "platform/drop_queue.h"

#include "platform/process_state.h"

namespace {
[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { DropQueue::Instance().Clear(); });
}

DropQueue& DropQueue::Instance()
{
    static DropQueue queue;
    return queue;
}

void DropQueue::Push(const QStringList& paths)
{
    drops.push_back(paths);
}

bool DropQueue::TakeNext(QStringList& paths)
{
    // paths keeps its old content when nothing waits.
    if (drops.empty())
        return false;
    paths = std::move(drops.front());
    drops.pop_front();
    return true;
}
