#pragma once

#include <functional>

class UploadTarget;

// Runs a step of one of the session's connections and turns a failure that escapes it into that
// connection's teardown, with a message that says what happened: a SocketError's own (with the server
// named and the error's reason as the cause), not enough memory, or an unexpected error. When the session was cancelled
// meanwhile (an abort, the exit, or another connection that ended it), the teardown says nothing more. True when the
// step returned; false when the session unwound.
bool RunEndingFailures(UploadTarget& target, const std::function<void()>& step);
