#pragma once

#include <functional>

// The one place that waits. Every blocking operation (connect, read a reply, send a block, accept the
// data connection) runs a local event loop here, so window events, the Abort button and the socket
// timer keep being handled while it waits.

enum class WaitOutcome
{
    Done, // the condition became true
    TimedOut, // the deadline passed first
    Unwound, // an abort or exit was requested while waiting inside an event handler
};

// Runs the local event loop until done() is true, timeoutMs have passed (0 or less: no deadline), or an
// unwind is requested. In the session's own flow an unwind request throws SessionUnwind; inside an
// event handler it returns Unwound, since nothing may throw across Qt's event dispatch.
WaitOutcome WaitUntil(const std::function<bool()>& done, int timeoutMs = 0);

// Makes every running wait look at its condition again. Sources of change (socket signals) call it.
void WakeWaits();

// How many waits are running, one inside the other; tests use it to see that nothing nests.
int ActiveWaitCount();
