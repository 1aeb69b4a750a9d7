#pragma once

#include <QString>
#include <QStringList>

class LeaveOutPatterns;
class SessionEvents;
struct SessionRecord;

// Appends the full path of every subfolder and plain file inside folder to the record's FolderListing
// and counts them into its QueuedFolderCount and QueuedFileCount. For each folder: its
// subfolders first, then its files, then the trees of its subfolders one after the other, every name in
// the order the file system lists it. The folder itself is not listed; the caller puts it first.
//
// Left out: names beginning with "." (hidden), symbolic links to folders (never followed, so a link
// cycle cannot loop and nothing outside the tree is pulled in), links whose target is gone, and
// anything that is neither a folder nor a regular file (pipes, sockets, devices: reading one could
// block or never end). A symbolic link to a file is listed under its own name; its target's bytes are
// what gets sent. A folder that cannot be listed adds nothing.
//
// A file whose name is not valid UTF-8 is listed and counted, so that its turn gives it its note: no
// path can name it. (Should its decoded name, with U+FFFD in place of the bytes, name another entry of
// the folder, it gets its note here instead, so the other's bytes cannot go in its place.) A folder
// whose name is not valid UTF-8 cannot be walked by any path: it gets its note in the session log here
// (and the windows are told through events), and neither it nor what it holds is listed.
//
// After every name it lets the windows run: on the user-interface thread it processes pending events,
// so the windows stay live during a long listing, and an abort or exit requested meanwhile throws
// SessionUnwind out of here. On another thread (the drop loop lists beside the user-interface thread)
// it looks at the thread's abandon flag instead, and throws SessionUnwind once it is set.
void ExpandFolder(SessionRecord& record, SessionEvents& events, const QString& folder);

// The same, leaving out each file and folder whose name one of the user's patterns matches: a folder
// left out is not entered. The full path of each one left out is appended to leftOut, in the order
// met. Hidden names stay left out as above, and are not among them.
void ExpandFolder(SessionRecord& record, SessionEvents& events, const QString& folder, const LeaveOutPatterns& leaveOut,
                  QStringList& leftOut);
