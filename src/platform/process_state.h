#pragma once

#include <functional>

// Process-wide state (the unwind mark, the drop queue, the session record, the sockets, the window
// registrations) lives for the whole run. Each keeper registers how to put it back as at start-up, so a
// test process can run one case after another from the same beginning.

// Registers a reset; returns true so that it can initialise a file-scope constant next to the state.
bool RegisterProcessStateReset(std::function<void()> reset);

// Runs every registered reset, in the order registered.
void ResetProcessState();
