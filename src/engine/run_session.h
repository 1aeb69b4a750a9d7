#pragma once

#include "engine/upload_list.h"

#include <functional>

// Runs one session over a drop's upload list. Called by the drop loop when the list holds at least one
// entry. The session is confirmed, connected and logged in (StartSession), moves into the start
// directory, closes the control connection with QUIT and disconnects both sockets. Every end but the
// summary goes through teardown: a failed connection, a declined confirmation, and a session that
// stored no file ("No files were transferred!").
//
// TEMPORARY STEP: the entries of the list are not processed yet (remote path mapping, remote folders,
// file uploads); until the upload arrives every session stores nothing and ends with "No files were
// transferred!", and the summary is not shown.
void RunSession(const UploadList& uploadList);

// What the drop loop calls for each non-empty upload list. The program passes RunSession; tests pass
// their own to watch what the loop hands over.
using SessionRunner = std::function<void(const UploadList&)>;
