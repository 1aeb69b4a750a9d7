#pragma once

#include <QString>
#include <QtGlobal>

// The texts the file upload shows and logs. Numbers are plain decimal: no sign, no leading blanks or
// zeros.

// The integer part of 100 × sent ÷ size; 0 for a size of 0.
int UploadPercentage(qint64 sent, qint64 size);

// The `BytesNow` label while a file goes out: sent, " of ", the size, " Bytes (", the percentage, "%)".
// Made once per file, it builds each block's text in a single allocation.
class BytesNowText
{
public:
    explicit BytesNowText(qint64 size);
    QString Text(qint64 sent, int percent) const;

private:
    QString middle; // " of <size> Bytes ("
};

// The status window's caption while it is minimised: "File <number> of <queued> (<percent>%)".
QString MinimizedUploadCaption(qint64 fileNumber, qint64 queuedFiles, int percent);

// The caption while the window is not minimised.
const QString& UploadCaption();

// The part of the remote path after its last "/"; the whole path when it has none.
QString RemoteFileName(const QString& remotePath);

// Notes about a file that was not stored. Each is appended to the session log whatever
// SessionState.LogDialogue says, as CR LF, CR LF, "*** Note: ", the local path, the note's own ending
// and CR LF.
void AppendFileNote(const QString& localPath, const QString& ending);
QString EmptyFileNoteEnding(); // " 0 Length File - Not Uploaded"
QString NotFoundNoteEnding(); // " Not Found - Not Uploaded"
QString NameNotUtf8NoteEnding(); // " Name Is Not Valid UTF-8 - Not Uploaded"
QString NotPlainFileNoteEnding(); // " Not A Plain File - Not Uploaded"
// " Cannot Be Read (<description>) - Not Uploaded"
QString UnreadableNoteEnding(const QString& description);
// " Not Stored - <code> <text>": the closing reply of a transfer that did not arrive whole, its text
// through KeepPrintable as the log shows reply lines.
QString NotStoredNoteEnding(int code, const QString& replyText);

// Teardown messages of the upload.
QString PermissionDeniedMessage(); // "Could not upload file.", CR LF, CR LF, "*Permission Denied* error from server"
QString TransferErrorMessage(); // "An Error Occured During The File Transfer"
