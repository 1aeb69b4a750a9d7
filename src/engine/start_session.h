#pragma once

#include "engine/upload_list.h"
#include "session/upload_target.h"

class Session;

// The step between a drop and its transfer, on the user-interface thread. Reads the profile from the
// session's config (the editor as it stood when the session started, saved or not) and asks the user to
// confirm the upload (UploadPrompt), with the plan of the upload list under the start directory as the
// box's details (UploadPlanText), worked out beside the user-interface thread (RunBesideUserInterface).
// True on Yes.
//
// An empty host (exactly empty) ends the session through teardown with "Please specify a server! You
// have not defined a server to upload to." before anything is shown.
bool ConfirmSessionStart(Session& session, const UploadList& uploadList);

// The transfer's first step, on the session's worker thread: puts the windows into transfer mode (main
// window minimised and disabled with the hourglass, status window shown with its three buttons
// disabled), logs the connect and has the session's target connect and log in. When logged in, the
// connect countdown still runs: the target's PrepareSession stops it. A host of blanks only is taken as
// a failed connect.
LogInOutcome ConnectAndLogIn(Session& session);
