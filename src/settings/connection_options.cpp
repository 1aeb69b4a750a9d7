#include "settings/connection_options.h"

#include <algorithm>

namespace {
const QString kActiveCode = QStringLiteral("active");
const QString kPassiveCode = QStringLiteral("passive");
const QString kAutoCode = QStringLiteral("auto");
const QString kNoneCode = QStringLiteral("none");
const QString kWhenOfferedCode = QStringLiteral("when offered");
const QString kRequiredCode = QStringLiteral("required");
const QString kReplaceCode = QStringLiteral("replace");
const QString kSkipSameCode = QStringLiteral("skip same");
const QString kResumeCode = QStringLiteral("resume");
} // namespace

DataConnectionMode ReadDataConnectionMode(const QString& stored)
{
    const QString code = stored.trimmed().toLower();
    if (code == kActiveCode)
        return DataConnectionMode::Active;
    if (code == kPassiveCode)
        return DataConnectionMode::Passive;
    return DataConnectionMode::Auto;
}

QString DataConnectionModeCode(DataConnectionMode mode)
{
    switch (mode) {
    case DataConnectionMode::Active:
        return kActiveCode;
    case DataConnectionMode::Passive:
        return kPassiveCode;
    case DataConnectionMode::Auto:
        break;
    }
    return kAutoCode;
}

EncryptionMode ReadEncryptionMode(const QString& stored)
{
    // Only outer blanks go: " Required " matches, but "when offered" needs its single inner blank.
    const QString code = stored.trimmed().toLower();
    if (code == kWhenOfferedCode)
        return EncryptionMode::WhenOffered;
    if (code == kRequiredCode)
        return EncryptionMode::Required;
    return EncryptionMode::None;
}

QString EncryptionModeCode(EncryptionMode mode)
{
    switch (mode) {
    case EncryptionMode::WhenOffered:
        return kWhenOfferedCode;
    case EncryptionMode::Required:
        return kRequiredCode;
    case EncryptionMode::None:
        // Leaves the switch, so a value outside the enumerators also gets "none".
        break;
    }
    return kNoneCode;
}

int ReadConnectionCount(const QString& stored)
{
    bool number = false;
    const int count = stored.trimmed().toInt(&number);
    if (!number || count < kFewestConnections || count > kMostConnections)
        return kFewestConnections;
    return count;
}

QString ConnectionCountCode(int connections)
{
    return QString::number(std::clamp(connections, kFewestConnections, kMostConnections));
}

ExistingFiles ReadExistingFiles(const QString& stored)
{
    const QString code = stored.trimmed().toLower();
    if (code == kSkipSameCode)
        return ExistingFiles::SkipSame;
    if (code == kResumeCode)
        return ExistingFiles::Resume;
    return ExistingFiles::Replace;
}

QString ExistingFilesCode(ExistingFiles rule)
{
    switch (rule) {
    case ExistingFiles::SkipSame:
        return kSkipSameCode;
    case ExistingFiles::Resume:
        return kResumeCode;
    case ExistingFiles::Replace:
        break;
    }
    return kReplaceCode;
}

bool ReadSwitch(const QString& stored)
{
    return stored.trimmed() == QLatin1String("1");
}

QString SwitchCode(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
