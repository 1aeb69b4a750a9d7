#include "engine/upload_plan.h"

#include "engine/remote_path.h"
#include "engine/upload_prompt.h"
#include "ftp/remote_directory.h"
#include "ftp/upload_texts.h"
#include "text/one_line_text.h"

#include <QSet>
#include <algorithm>

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

// Collects the levels the session walks for each remote folder, skipping the start directory and the
// levels above it: they are entered before the entries, so they exist by then.
class FolderLevels
{
public:
    explicit FolderLevels(const QString& base)
        : base(base)
    {
    }

    void Add(const QString& remoteFolder)
    {
        // The files of one folder come one after another: their folder is walked once.
        if (remoteFolder == last)
            return;
        last = remoteFolder;
        for (const QString& level : RemotePathLevels(remoteFolder)) {
            // No command can name a level with a line break: the session makes it nowhere.
            if (base.startsWith(level) || seen.contains(level) || HoldsLineBreak(level))
                continue;
            seen.insert(level);
            levels << level;
        }
    }

    QStringList Levels() const { return levels; }

private:
    QString base;
    QString last;
    QSet<QString> seen;
    QStringList levels;
};

} // namespace

UploadPlan PlanUpload(const UploadList& uploadList, const QString& startDirectory, const FolderEntryTest& isFolder)
{
    const QString base = RemoteBase(startDirectory);
    UploadPlan plan;
    plan.entries.reserve(uploadList.EntryCount());
    FolderLevels levels(base);
    for (qsizetype k = 1; k <= uploadList.EntryCount(); ++k) {
        const QString& localPath = uploadList.Entry(k);
        if (isFolder(localPath)) {
            const QString folder = RemoteFolderPath(base, localPath);
            levels.Add(folder);
            plan.entries.append({localPath, folder, true});
        } else {
            const RemoteFileTarget target = RemoteFileTargetFor(base, localPath);
            levels.Add(target.directory);
            plan.entries.append({localPath, target.filePath, false});
        }
    }
    plan.foldersMadeIfMissing = levels.Levels();
    plan.leftOut = uploadList.LeftOut();
    return plan;
}

QString UploadPlanText(const UploadPlan& plan)
{
    const auto folders = std::count_if(plan.entries.cbegin(), plan.entries.cend(),
                                       [](const PlannedEntry& entry) { return entry.folder; });
    const qsizetype files = plan.entries.size() - folders;

    // The counts in the words of the box above.
    QString text = UploadCountsText(files, folders)
        + QStringLiteral(", in the order they go. Nothing has been sent yet.") + kLineEnd;
    for (const PlannedEntry& entry : plan.entries) {
        text += kLineEnd;
        text += entry.folder ? QStringLiteral("Folder: ") : QStringLiteral("File: ");
        text += OneLineText(entry.localPath);
        text += kLineEnd;
        text += entry.folder ? QStringLiteral("    remote folder ") : QStringLiteral("    stored as ");
        text += OneLineText(entry.remotePath);
    }
    text += kLineEnd + kLineEnd;
    if (plan.foldersMadeIfMissing.isEmpty()) {
        text += QStringLiteral("No remote folder to be made: everything goes into the start directory.");
    } else {
        text += QStringLiteral(
            "Remote folders to be made if missing (which of them exist is found out once connected):");
        for (const QString& folder : plan.foldersMadeIfMissing) {
            text += kLineEnd;
            text += OneLineText(folder);
        }
    }
    if (!plan.leftOut.isEmpty()) {
        text += kLineEnd + kLineEnd;
        text += QStringLiteral("Left out, their names matching the options' Leave out patterns:");
        for (const QString& path : plan.leftOut) {
            text += kLineEnd;
            text += OneLineText(path);
        }
    }
    return text;
}
