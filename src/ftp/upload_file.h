#pragma once

#include <QString>
#include <QtGlobal>

class FtpClient;

// Stores one local file on the server under the remote path, while the windows are told the file, its
// progress after every block of 4096 bytes the system has sent on, and its end. A plain binary transfer
// is sent by the system straight from the file (see ftp/file_data_sender.h); the rest are read and
// handed to the system up to 64 KiB at a time. Once the system has sent on the last byte, the status
// says the upload waits for the server to confirm, until the closing reply. The data connection is the profile's kind
// (see SessionDataConnectionKind); in Auto an active attempt that fails is retried once in passive mode, the whole file
// again with a new STOR. The local path is the upload list's entry as it was dropped (blanks at either end are part of
// a name); both paths go to the server as UTF-8, byte for byte as the names are.
//
// True when the file was stored (the server's closing reply was 2xx: the file is counted and its bytes
// added), and for an empty file, which is skipped with a note. False when the file was skipped: the
// server refused TYPE, PORT (EPRT; in passive mode EPSV and PASV) or STOR (without "Permission"), a path was empty, a
// command could not be sent, the file had gone, could not be read, was no plain file or had a name that is not valid
// UTF-8 (each of these with a note in the log), the closing reply said the file did not arrive whole (a note too), or
// the size check of verified uploads found another size on the server (a note too: see ftp/verify_upload.h). A STOR
// refusal that names "Permission", a server that does not open the data connection (in Active mode), a passive connect
// that fails, and a failed read or send end the session through teardown.
//
// The profile's handling of files on the server applies on top (see ftp/existing_file_rule.h): a file
// the server holds as it is is skipped with a note (false); a shorter one may be resumed (StoreFrom,
// ftp/store_from.h); under temporary names the data goes to "<name>.dvpart", which is renamed once its
// size is checked (a rename that fails leaves the file uncounted, with a note); with kept times the
// server is given the local file's modification time. A stored profile has none of these: one STOR.
//
// listedBytes is the file's size when the upload list was built: the session's queued byte total holds
// it, and the upload corrects that total to the size it finds, or takes it out when the file is not sent.
bool UploadFile(FtpClient& client, const QString& localPath, const QString& remotePath, qint64 listedBytes = 0);
