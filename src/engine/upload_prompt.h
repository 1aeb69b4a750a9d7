#pragma once

#include <QString>
#include <QtGlobal>

// What the confirmation of an upload names, as the main window's editor holds it: taken as typed,
// untrimmed. The password is not among them.
struct UploadPromptFields
{
    QString description; // the selected `server_list` entry
    QString hostname;
    QString port;
    QString userName;
    QString transferType; // TransferTypeText
    QString startdir;
};

// "Binary Mode", "ASCII Mode" or "Auto Mode" for the selected mode button, tested in that order so a
// later selected one wins; empty when none is selected.
QString TransferTypeText(bool binaryMode, bool asciiMode, bool autoMode);
// The transfer type of a session over SFTP: "Binary (SFTP)".
QString SftpTransferTypeText();

// The confirmation prompt, lines joined by CR LF: "Upload " with the file and folder counts, the
// server description, host, port, user name, transfer type and server path. A count of 1 is "1 File"
// or "1 Directory"; no folders leave the folder part out; a drop of empty folders reads "0 Files".
QString UploadPrompt(qint64 fileCount, qint64 folderCount, const UploadPromptFields& fields);

// The prompt's counts after "Upload ": "3 Files, 2 Directories", "1 File", "0 Files, 1 Directory". The
// plan in the box's details names its counts in the same words.
QString UploadCountsText(qint64 fileCount, qint64 folderCount);
