#pragma once

#include "engine/upload_list.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What a session will do with an upload list, worked out before anything is sent: the remote path of
// each entry, mapped as the session maps it, and the remote folders it will make where they are
// missing. Which of them exist already is known only once connected, so the plan cannot tell.
struct PlannedEntry
{
    QString localPath;
    // The remote folder a folder entry becomes, or the remote path a file is stored under.
    QString remotePath;
    bool folder = false;
};

struct UploadPlan
{
    // One per entry, in the list's order.
    QList<PlannedEntry> entries;
    // Every remote folder the session walks below the start directory, once each, in the order it first
    // comes to it: each is looked for and made when missing. The start directory itself is entered
    // before any of them and is not among them.
    QStringList foldersMadeIfMissing;
    // What the expansion of dropped folders left out by the user's name patterns: never sent.
    QStringList leftOut;
};

using FolderEntryTest = std::function<bool(const QString& path)>;

// The plan for the list with the start directory as typed. isFolder tells folder entries from files;
// the session asks the file system (IsFolderEntry).
UploadPlan PlanUpload(const UploadList& uploadList, const QString& startDirectory,
                      const FolderEntryTest& isFolder = IsFolderEntry);

// The plan as plain text, lines joined by CR LF: the entries in order, each file with the remote path
// it is stored under and each folder with the remote folder made or used for it, then the remote
// folders to be made if missing, then what was left out by name (only when something was). A name cannot break a line
// of the plan and pass for another entry: each path is shown as OneLineText shows it.
QString UploadPlanText(const UploadPlan& plan);
