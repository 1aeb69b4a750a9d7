#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class FtpClient;
class LocalFileReader;

// One store of an open local file under a remote name, its data from byte offset on: the file's upload
// and a transfer taken up again after it broke off both come here. The transfer type is set already.
struct StoreRequest
{
    QString localPath; // the upload list's entry, for the notes
    QString remotePath; // the name the data is stored under
    QString typeCommand; // "TYPE I" or "TYPE A", as the server has it now
    qint64 size = 0; // the local file's size
    // Where the data starts: 0 sends the whole file with STOR, as always. From a later byte, in binary
    // type only, "REST <offset>" and STOR; where REST is refused, APPE; where APPE is refused too, the
    // whole file by STOR after all. In ASCII type the whole file goes: a server's ASCII byte counts need
    // not be the file's.
    qint64 offset = 0;
    // Called once the server takes the data, before its first byte goes.
    std::function<void()> sending;
};

// How the store ended, when it did not end the session.
struct StoreOutcome
{
    // The server took the data. When it did not (it refused the store, a path was empty, a command could
    // not be sent), the file is skipped without a note: the refusal is in the log.
    bool started = false;
    bool stored = false; // the closing reply was 2xx and the size check (see ftp/verify_upload.h) agrees
    qint64 sentFrom = 0; // the byte the data started at
    QString noteEnding; // the file's note (see AppendFileNote); empty when none
};

// Offers the data connection, sends the store commands, sends the data with the status window's
// progress (counted from the offset: the bar starts there), reads the closing reply and checks the
// size the server holds. A store the server refuses, a closing reply that is no 2xx and a size that
// differs leave stored false; a STOR refusal that names "Permission", a data connection that does not
// come and a failed read or send end the session through teardown, as the upload of a file always did.
StoreOutcome StoreFrom(FtpClient& client, LocalFileReader& file, const StoreRequest& request);
