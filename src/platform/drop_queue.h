#pragma once

#include <QStringList>
#include <deque>

// Drops waiting to be taken by the drop loop. The main window adds one entry per drop (the local paths
// in the order of the drag's URL list); the loop takes entries only at its poll step.
class DropQueue
{
public:
    static DropQueue& Instance();

    void Push(const QStringList& paths);
    // Removes the oldest drop into paths; false when none waits.
    bool TakeNext(QStringList& paths);
    bool IsEmpty() const { return drops.empty(); }
    void Clear() { drops.clear(); }

private:
    std::deque<QStringList> drops;
};
