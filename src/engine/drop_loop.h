#pragma once

#include "engine/drop_loop_windows.h"
#include "engine/run_session.h"

// The spine of the program: takes each drop from the drop queue, builds its upload list (TakeDrop,
// beside the user-interface thread: RunBesideUserInterface) and runs it as one session. Each drop gets a
// Session of its own (a fresh record and client, sending to the windows' events and requests), handed
// to the windows as it is made; the last one is kept until the next drop replaces it. A session that
// ends through teardown (or an abort) unwinds to here, and the loop starts again, so its call depth
// never grows. Returns only when the program exits.
void RunDropLoop(DropLoopWindows& windows);

// The same loop, handing each drop's session and non-empty upload list to runSession instead of
// RunSession.
void RunDropLoop(DropLoopWindows& windows, const SessionRunner& runSession);
