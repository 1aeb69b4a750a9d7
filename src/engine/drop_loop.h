#pragma once

#include "engine/run_session.h"

// The spine of the program: takes each drop from the drop queue, builds its upload list and runs it as
// one session. A session that ends through teardown (or an abort) unwinds to here, and the loop starts
// again at its entry steps, so its call depth never grows. Returns only when the program exits.
void RunDropLoop();

// The same loop, handing each non-empty upload list to runSession instead of RunSession.
void RunDropLoop(const SessionRunner& runSession);
