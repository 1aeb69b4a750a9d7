#pragma once

#include <QString>

// The folder that holds the program's hand-over socket, one that only this user can enter: "dropvane"
// in $XDG_RUNTIME_DIR when that is set and belongs to the user, otherwise "dropvane-<uid>" in the
// temporary folder. It is made with mode 0700 when missing. Empty, with the reason in *whyNot, when the
// folder is missing and cannot be made, or is there but not private (another owner, a symbolic link,
// open to others): the program then runs on its own without hand-over.
QString HandoverFolder(QString* whyNot = nullptr);

// True for a folder (not a symbolic link to one) owned by the effective user with no access for group
// or others.
bool IsPrivateFolder(const QString& path);
