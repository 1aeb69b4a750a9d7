#pragma once

#include <functional>

// A desktop session ends its programs with SIGTERM (and a terminal with SIGINT or SIGHUP). Those are
// turned into a call of onRequest on the event loop, so the program ends through its normal exit path
// and keeps its settings.
void HandleTerminationRequests(std::function<void()> onRequest);
