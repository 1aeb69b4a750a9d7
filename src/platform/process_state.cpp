/*
 * Keeps the registered functions for the whole run, so every ResetProcessState runs them all
 * again.
 */
#include "platform/process_state.h"

#include <vector>

namespace {
std::vector<std::function<void()>>& Resets()
{
    // Made on first use, because other files register during static initialisation, whose order
    // across files is not fixed.
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

bool RegisterProcessStateReset(std::function<void()> reset)
{
    Resets().push_back(std::move(reset));
    return true;
}

void ResetProcessState()
{
    for (const std::function<void()>& reset : Resets())
        reset();
}
