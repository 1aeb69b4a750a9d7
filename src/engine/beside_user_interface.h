#pragma once

#include <functional>

// Runs a long step of a drop (the folder listing, the upload plan) on a thread of its own, from the
// user-interface thread, which runs its event loop meanwhile: the windows stay live, and drops wait in
// the queue. Returns once the step has ended.
//
// An unwind asked for on the user-interface thread meanwhile (Abort, the exit) sets the step's abandon
// flag (ThreadAbandonFlag), so the step's next look at it (ThrowIfUnwindPending) ends it; once its
// thread has ended, SessionUnwind goes on here. A failure the step throws is thrown again here, after
// its thread has ended, as if the step had run here. The step must touch no widget.
void RunBesideUserInterface(const std::function<void()>& step);
