#include "ftp/existing_file_rule.h"

namespace {

enum class Age
{
    NotOlder,
    Older,
    Unknown,
};

Age AgeOf(const RemoteFileFacts& remote, const QDateTime& localModified)
{
    if (!remote.modified)
        return Age::Unknown;
    return remote.modified->toSecsSinceEpoch() >= localModified.toSecsSinceEpoch() ? Age::NotOlder : Age::Older;
}

} // namespace

ExistingFileChoice ChooseForExistingFile(ExistingFiles rule, bool temporaryNames, qint64 localSize,
                                         const QDateTime& localModified, const RemoteFileFacts& remote,
                                         const RemoteFileFacts& partial)
{
    ExistingFileChoice choice;
    if (rule == ExistingFiles::Replace)
        return choice;
    if (remote.exists && remote.size == localSize) {
        switch (AgeOf(remote, localModified)) {
        case Age::NotOlder:
            choice.action = ExistingFileChoice::Action::Skip;
            return choice;
        case Age::Unknown:
            choice.lackedTime = true;
            return choice;
        case Age::Older:
            break;
        }
    }
    if (rule != ExistingFiles::Resume)
        return choice;
    const RemoteFileFacts& resuming = temporaryNames ? partial : remote;
    if (!resuming.exists || resuming.size <= 0 || resuming.size >= localSize)
        return choice;
    switch (AgeOf(resuming, localModified)) {
    case Age::NotOlder:
        choice.action = ExistingFileChoice::Action::Resume;
        choice.offset = resuming.size;
        break;
    case Age::Unknown:
        choice.lackedTime = true;
        break;
    case Age::Older:
        break;
    }
    return choice;
}
