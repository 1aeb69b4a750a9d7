#pragma once

#include <QString>
#include <QtGlobal>

struct SessionRecord;

// The texts the file upload shows and logs. Numbers are plain decimal: no sign, no leading blanks or
// zeros.

// The per-block texts (bytes, percentage, the minimised caption) are in text/progress_text.h.

// The caption while the window is not minimised.
const QString& UploadCaption();

// The part of the remote path after its last "/"; the whole path when it has none.
QString RemoteFileName(const QString& remotePath);

// Notes about a file that was not stored. Each is appended to the record's session log whatever its
// LogDialogue says, as CR LF, CR LF, "*** Note: ", the local path, the note's own ending
// and CR LF. The path is shown on one line (OneLineText): a name cannot split the log's line.
void AppendFileNote(SessionRecord& record, const QString& localPath, const QString& ending);
// Whether a path holds a CR or an LF. No command can carry it: it would end the command line early and
// let the rest of the name run as a command of its own.
bool HoldsLineBreak(const QString& path);
QString LineBreakNoteEnding(); // " Name Holds A Line Break - Not Uploaded"
QString EmptyFileNoteEnding(); // " 0 Length File - Not Uploaded"
QString NotFoundNoteEnding(); // " Not Found - Not Uploaded"
QString NameNotUtf8NoteEnding(); // " Name Is Not Valid UTF-8 - Not Uploaded"
QString NotPlainFileNoteEnding(); // " Not A Plain File - Not Uploaded"
// " Cannot Be Read (<description>) - Not Uploaded"
QString UnreadableNoteEnding(const QString& description);
// " Not Stored - <code> <text>": the closing reply of a transfer that did not arrive whole, its text
// through KeepPrintable as the log shows reply lines.
QString NotStoredNoteEnding(int code, const QString& replyText);
// " Not Verified - The Server Holds <held> Bytes Of <sent> Sent - Not Counted": the size check after a
// transfer found fewer (or more) bytes on the server than went out.
QString NotVerifiedNoteEnding(qint64 heldBytes, qint64 sentBytes);
// " Size Not Checked - <code> <text>" (the reply as in NotStoredNoteEnding), or " Size Not Checked"
// when SIZE could not be sent (code 0): the file is counted, but nothing confirmed its size.
QString SizeNotCheckedNoteEnding(int code, const QString& replyText);

// The status while the server has the whole file and its closing reply is awaited.
QString WaitingForConfirmationStatus(); // "Waiting For The Server To Confirm..."

// Teardown messages of the upload.
QString PermissionDeniedMessage(); // "Could not upload file.", CR LF, CR LF, "*Permission Denied* error from server"
QString TransferErrorMessage(); // "An Error Occured During The File Transfer"
