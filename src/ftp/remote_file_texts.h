#pragma once

#include <QString>

// The log's texts about files already on the server, temporary names and modification times.

// " Already On The Server - Skipped": the server holds the file as it is.
QString AlreadyThereNoteEnding();
// " Left As <temporary name> - Not Renamed - <code> <text>", the reply through KeepPrintable as the log
// shows reply lines.
QString NotRenamedNoteEnding(const QString& temporaryName, int code, const QString& replyText);
// The session's notes about what the server cannot do: "The Server Gives No Modification Times -
// Nothing Is Skipped Or Resumed", "The Server Cannot Keep Modification Times".
QString NoTimesNote();
QString CannotKeepTimesNote();
