#pragma once

#include <functional>

// The one place that waits. Every blocking operation (connect, read a reply, send a block, accept the
// data connection) runs a local event loop here, so window events, the Abort button and the socket
// timer keep being handled while it waits.

enum class WaitOutcome
{
    Done, // the condition became true
    TimedOut, // the deadline passed first
    Unwound, // refused inside an event handler, or an unwind was requested there
};

// Runs the local event loop until done() is true, timeoutMs have passed (0 or less: no deadline), or an
// unwind is requested; in the session's own flow an unwind request throws SessionUnwind. Waits never
// nest: called inside an event handler (which may itself run inside a wait), it returns Unwound at once
// without waiting, since nothing may throw across Qt's event dispatch.
WaitOutcome WaitUntil(const std::function<bool()>& done, int timeoutMs = 0);

// Makes the running wait look at its condition again. Sources of change (socket signals) call it.
void WakeWaits();

// How many waits are running: 0 or 1, since waits never nest.
int ActiveWaitCount();
