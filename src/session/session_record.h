#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What one session counts and logs: its files, bytes and folders, the countdown of its connect, its log
// and the listing of the folder being expanded. One record per session; the steps that count and log
// are handed it. Counters are 64-bit so that no drop or session is too large to count.
struct SessionRecord
{
    qint64 UploadedFileCount = 0; // files stored in this session
    qint64 QueuedFileCount = 0; // plain files queued: dropped directly or found in dropped folders
    qint64 UploadedByteTotal = 0; // bytes sent in this session
    qint64 QueuedFolderCount = 0; // folders queued: dropped directly or found in dropped folders
    // The session as a whole, for its overall progress: the sizes of the files queued (kept true as each
    // file is opened or skipped), the files the upload has reached so far, and every byte sent.
    qint64 QueuedByteTotal = 0;
    qint64 ReachedFileCount = 0;
    qint64 SentByteTotal = 0;
    int ConnectSecondsLeft = 0; // the connect countdown; not touched by the drop loop
    QString SessionLog; // the dialogue and the session's notes, each entry CR LF then its text
    QStringList FolderListing; // the expansion of one dropped folder; entry 0 is the folder itself
    bool LogDialogue = true; // whether commands and reply lines go into SessionLog

    // Appends one entry to the session log: CR LF, then the text.
    void AppendLogLine(const QString& text);
};
