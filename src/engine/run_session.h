#pragma once

#include "engine/upload_list.h"

#include <functional>

// Runs one session over a drop's upload list. Called by the drop loop when the list holds at least one
// entry; returns when the session is over and the loop may poll again.
//
// TEMPORARY STEP: the session run (confirmation, connect, log in, mirror the list to the server, QUIT,
// summary) is not built yet. Until it replaces this, RunSession returns at once without doing anything,
// so a drop is taken, expanded and then let go.
void RunSession(const UploadList& uploadList);

// What the drop loop calls for each non-empty upload list. The program passes RunSession; tests pass
// their own to watch what the loop hands over.
using SessionRunner = std::function<void(const UploadList&)>;
