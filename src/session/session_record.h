#pragma once

#include "session/shared_count.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

// What one session counts and logs: its files, bytes and folders, the countdown of its connect, its log
// and the listing of the folder being expanded. One record per session; the steps that count and log
// are handed it. Counters are 64-bit so that no drop or session is too large to count.
//
// A session that sends over several connections at once counts into the one record from each of their
// threads: the counters are shared counts, and the log takes one entry at a time (AppendLogLine,
// AppendText). The folder listing belongs to the user-interface thread's drop.
struct SessionRecord
{
    SharedCount<qint64> UploadedFileCount = 0; // files stored in this session
    SharedCount<qint64> QueuedFileCount = 0; // plain files queued: dropped directly or found in dropped folders
    SharedCount<qint64> UploadedByteTotal = 0; // bytes sent in this session
    SharedCount<qint64> QueuedFolderCount = 0; // folders queued: dropped directly or found in dropped folders
    // The session as a whole, for its overall progress: the sizes of the files queued (kept true as each
    // file is opened or skipped), the files the upload has reached so far, and every byte sent.
    SharedCount<qint64> QueuedByteTotal = 0;
    SharedCount<qint64> ReachedFileCount = 0;
    SharedCount<qint64> SentByteTotal = 0;
    SharedCount<int> ConnectSecondsLeft = 0; // the connect countdown; not touched by the drop loop
    // Files left alone because the server holds them already, and how often the session's notes about
    // what the server cannot tell or do (no times, no kept times) were due: each is logged the first time.
    SharedCount<qint64> AlreadyThereCount = 0;
    SharedCount<int> NoTimesNoted = 0;
    SharedCount<int> NoTimeKeepingNoted = 0;
    QString SessionLog; // the dialogue and the session's notes, each entry CR LF then its text
    QStringList FolderListing; // the expansion of one dropped folder; entry 0 is the folder itself
    // Whether the first connection's commands and reply lines go into SessionLog; a session's further
    // connections keep a flag of their own.
    bool LogDialogue = true;

    // Appends one entry to the session log: CR LF, then the text.
    void AppendLogLine(const QString& text);
    // Appends the text to the session log as it is.
    void AppendText(const QString& text);

private:
    // One appender at a time; a copied record gets a lock of its own.
    struct LogLock
    {
        LogLock() = default;
        LogLock(const LogLock&) { }
        LogLock& operator=(const LogLock&) { return *this; }
        std::mutex mutex;
    };
    LogLock logLock;
};
