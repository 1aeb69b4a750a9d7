#pragma once

#include "engine/upload_list.h"

#include <functional>

class Session;

// Runs one session over a drop's upload list. Called by the drop loop when the list holds at least one
// entry. The session takes its config first (SessionConfigOf the editor of its start windows), then it is confirmed,
// connected and logged in (StartSession), learns the server's features when uploads are verified
// (ExchangeServerFeatures), moves into the start directory, mirrors every entry below it (remote folders made level by
// level, each file stored), closes the control connection with QUIT, closes both connections and shows the summary in
// the status window. Every other end goes through teardown: a failed connection, a declined confirmation, a step that
// cannot go on, and a session that stored no file ("No files were transferred!").
void RunSession(Session& session, const UploadList& uploadList);

// What the drop loop calls for each non-empty upload list, with the drop's session. The program passes
// RunSession; tests pass their own to watch what the loop hands over.
using SessionRunner = std::function<void(Session&, const UploadList&)>;
