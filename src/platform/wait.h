#pragma once

#include <atomic>
#include <functional>

// The one place that waits. Every blocking operation (connect, read a reply, send a block, accept the
// data connection) runs a local event loop here, so window events, the Abort button and the socket
// timer keep being handled while it waits.
//
// Waits are per thread. A wait runs the event loop of the thread that calls it (a worker thread needs
// an event dispatcher: a QThread has one), so it handles the events of the objects that live in that
// thread; the running wait, what it watches, and the refusal to nest are the calling thread's own, so
// waits on two threads run at the same time without touching each other.
//
// What ends a wait besides its condition and deadline:
// - On the user-interface thread (the application's main thread), the process-wide unwind request
//   (Abort and Exit, see unwind.h), as it always has.
// - On any other thread, that request does not apply: a worker's wait goes on through it. A wait is
//   given an interrupt flag of its own instead; whoever sets it (from any thread) then wakes the wait
//   with WakeWaits(watched), and the wait ends with Interrupted. A stream connection passes its own
//   flag, which its Interrupt() sets (transport/stream_connection.h).

enum class WaitOutcome
{
    Done, // the condition became true
    TimedOut, // the deadline passed first
    Unwound, // refused inside an event handler, or an unwind was requested there
    Interrupted, // the wait's interrupt flag was set
};

// What a wait watches, named by the address of its source (a socket). A wake-up from one source looks
// at the conditions of the waits that watch it and leaves every other wait asleep, so the events of
// one connection cost nothing to a wait on another. nullptr watches nothing in particular: such a wait
// is woken by every wake-up made on its own thread. The address is only compared, never followed, so
// any thread may name any source.
using WaitSource = const void*;

// Runs the calling thread's event loop until done() is true, timeoutMs have passed (0 or less: no
// deadline), interrupted (when given) is set, or, on the user-interface thread, an unwind is requested;
// in the session's own flow an unwind request throws SessionUnwind. The interrupt flag is looked at
// first, then done(), at the start and after each wake-up of watched (or, without a source, after every
// wake-up on this thread). Waits never nest: called inside an event handler of its thread (which may
// itself run inside a wait), it returns Unwound at once without waiting, since nothing may throw across
// Qt's event dispatch.
//
// What done() or the flag looks at, when another thread changes it, is an atomic stored with the default
// (sequentially consistent) order before that thread's WakeWaits: a wake-up that crosses threads is then
// never lost, whenever it comes.
WaitOutcome WaitUntil(const std::function<bool()>& done, int timeoutMs = 0, WaitSource watched = nullptr,
                      const std::atomic<bool>* interrupted = nullptr);

// Makes the waits that watch source look at their condition again: the calling thread's own wait also
// when it watches nothing in particular. Safe from any thread: a wait on another thread is woken through
// its event loop (a queued call), one on the calling thread at once. Sources of change (socket signals)
// call it with their own address.
void WakeWaits(WaitSource source);

// Makes every running wait, on every thread, look at its condition again whatever it watches: for
// changes that concern every wait, such as an unwind request. Safe from any thread.
void WakeAllWaits();

// How many waits run on the calling thread: 0 or 1, since waits never nest.
int ActiveWaitCount();

// How many waits run on all threads together.
int WaitsRunningInProcess();
