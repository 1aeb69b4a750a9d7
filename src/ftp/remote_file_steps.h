#pragma once

#include <QDateTime>
#include <QString>

class FtpClient;
class LocalFileReader;

// The name a file is stored under first when the profile uses temporary names: the remote path and
// ".dvpart".
QString TemporaryNameOf(const QString& remotePath);

// Moves the stored temporary file to its name: RNFR and RNTO. A server that will not rename onto a file
// that exists has that file deleted (DELE) and is asked once more. True when the file has its name;
// otherwise noteEnding says it stays under the temporary one.
bool RenameIntoPlace(FtpClient& client, const QString& temporaryPath, const QString& remotePath, QString& noteEnding);

// When the local file was last changed, UTC, in whole seconds (the open file's, so that it is the time
// of the bytes sent); invalid when the system will not say.
QDateTime LocalModificationTime(const LocalFileReader& file);

// "MFMT <YYYYMMDDHHMMSS> <path>" when the server lists MFMT in FEAT; its answer is logged and not
// examined. A server without it gets nothing, and the session's log says once that it cannot keep
// times.
void KeepModificationTime(FtpClient& client, const QString& remotePath, const QDateTime& modified);

// The session's one note that the server gives no modification times, so nothing is skipped or resumed.
void NoteServerGivesNoTimes(FtpClient& client);
