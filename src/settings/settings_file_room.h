#pragma once

#include <QString>

// Makes sure that a file of the given size can be written beside filePath now: creates the folder as
// needed, sets the room aside in a scratch file there and gives it back. False when the folder cannot be
// written or the room is not there (a full disk, a quota, a file size limit).
//
// QSettings does not find out by itself: on Qt 6.4 a write that fails when the last buffered bytes go
// out still reports no error and renames the cut-off file over the settings, so every profile after the
// cut is lost.
bool RoomToWriteBeside(const QString& filePath, qint64 bytes);
