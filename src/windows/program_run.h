#pragma once

#include "engine/run_session.h"

#include <QStringList>

// The program from start to end, inside the application object that main made. The files named on the
// command line go to a Dropvane that already runs for this user, and this process ends (status 0 once
// that one took them, 1 when it refused them). Otherwise this process becomes the running one: it
// shows the main window, takes the files it was started with as its first drop, and from then on takes
// files handed over by later starts as drops onto the main window. Returns the exit status.
int RunProgram(const QStringList& arguments, const SessionRunner& runSession = RunSession);
