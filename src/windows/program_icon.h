#pragma once

#include <QIcon>

// The program's icon (the built-in picture :/dropvane/dropvane.png); the application's window icon or the
// style's information icon when the picture is not built in.
QIcon ProgramIcon();
