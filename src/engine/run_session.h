#pragma once

#include "engine/upload_list.h"

#include <functional>

class Session;

// Runs one session over a drop's upload list, on the user-interface thread. Called by the drop loop when
// the list holds at least one entry. The session takes its config first (SessionConfigOf the editor of
// its start windows), then the user confirms it (ConfirmSessionStart), and the transfer runs on the
// session's worker thread (RunTransferOnWorker) while the user-interface thread's event loop runs. A
// declined confirmation ends it through teardown.
void RunSession(Session& session, const UploadList& uploadList);

// What the drop loop calls for each non-empty upload list, with the drop's session. The program passes
// RunSession; tests pass their own to watch what the loop hands over.
using SessionRunner = std::function<void(Session&, const UploadList&)>;
