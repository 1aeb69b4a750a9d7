#pragma once

#include "settings/connection_options.h"

#include <QString>

// The plan's line about files already on the server, with what the profile adds (temporary names, kept
// times); empty for the stored defaults, whose plan stays as it always was.
QString FileHandlingPlanLine(const RemoteFileHandling& handling);
