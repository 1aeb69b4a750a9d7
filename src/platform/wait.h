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

// What a wait watches, named by the address of its source (a socket). A wake-up from one source looks
// at the conditions of the waits that watch it and leaves every other wait asleep, so the events of
// one connection cost nothing to a wait on another. nullptr watches nothing in particular: such a wait
// is woken by every wake-up.
using WaitSource = const void*;

// Runs the local event loop until done() is true, timeoutMs have passed (0 or less: no deadline), or an
// unwind is requested; in the session's own flow an unwind request throws SessionUnwind. done() is
// looked at first, then after each wake-up of watched (or, without a source, after every wake-up).
// Waits never nest: called inside an event handler (which may itself run inside a wait), it returns
// Unwound at once without waiting, since nothing may throw across Qt's event dispatch.
WaitOutcome WaitUntil(const std::function<bool()>& done, int timeoutMs = 0, WaitSource watched = nullptr);

// Makes the running wait look at its condition again when it watches source (or nothing in
// particular). Sources of change (socket signals) call it with their own address.
void WakeWaits(WaitSource source);

// Makes the running wait look at its condition again whatever it watches: for changes that concern
// every wait, such as an unwind request.
void WakeAllWaits();

// How many waits are running: 0 or 1, since waits never nest.
int ActiveWaitCount();
