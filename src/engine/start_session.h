#pragma once

#include "engine/upload_list.h"

#include <QtGlobal>

// What StartSession gives back to the session run.
enum StartSessionResult : int
{
    kSessionLoggedIn = 0, // confirmed, connected and logged in
    kSessionNotConnected = 1, // Socket1 was busy, the connect failed, or USER or PASS could not be sent
    kSessionDeclined = 2, // the user answered No
};

// The step between a drop and its transfers. Reads the current profile from the main window's editor
// as it stands, saved or not, and asks the user to confirm the upload (UploadPrompt), with the plan of
// the upload list under the start directory as the box's details (UploadPlanText). On Yes it puts
// the windows into transfer mode (main window minimised and disabled with the hourglass, status window
// shown with its three buttons disabled), connects (ConnectToServer) and logs in (LogIn).
//
// An empty `hostname` (exactly empty) ends the session through teardown with "Please specify a server!
// You have not defined a server to upload to." before anything is shown; a refused login ends it
// through teardown too. On kSessionLoggedIn Socket1's countdown timer still runs: the session run
// stops it. A host of blanks only is taken as a failed connect.
int StartSession(qint64 queuedFileCount, const UploadList& uploadList);
