#pragma once

#include "engine/run_session.h"

// The spine of the program: takes each drop from the drop queue, builds its upload list and runs it as
// one session. Each drop gets a Session of its own (a fresh record and client), handed to the session
// windows as it is made; the last one is kept until the next drop replaces it, so that its log can still
// be read after it has ended. A session that ends through teardown (or an abort) unwinds to here, and the
// loop starts again, so its call depth never grows. Returns only when the program exits.
void RunDropLoop();

// The same loop, handing each drop's session and non-empty upload list to runSession instead of
// RunSession.
void RunDropLoop(const SessionRunner& runSession);
