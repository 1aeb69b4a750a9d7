#pragma once

#include "engine/upload_list.h"

#include <QtGlobal>

class Session;

// What StartSession gives back to the session run.
enum StartSessionResult : int
{
    kSessionLoggedIn = 0, // confirmed, connected and logged in
    kSessionNotConnected = 1, // the control connection was busy, the connect failed, or USER or PASS could not be sent
    kSessionDeclined = 2, // the user answered No
};

// The step between a drop and its transfers. Reads the profile from the session's config (the editor
// as it stood when the session started, saved or not), and asks the user to confirm the upload (UploadPrompt), with the
// plan of the upload list under the start directory as the box's details (UploadPlanText). On Yes it puts the windows
// into transfer mode (main window minimised and disabled with the hourglass, status window shown with its three buttons
// disabled), connects (ConnectToServer) and logs in (LogIn).
//
// An empty `hostname` (exactly empty) ends the session through teardown with "Please specify a server!
// You have not defined a server to upload to." before anything is shown; a refused login ends it
// through teardown too. On kSessionLoggedIn the control connection's countdown timer still runs: the
// session run stops it. A host of blanks only is taken as a failed connect.
int StartSession(Session& session, const UploadList& uploadList);
