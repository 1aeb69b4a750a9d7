#include "platform/system_records.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

void SetServicePack(VersionRecord& record, const QString& text)
{
    record.servicePack.fill('\0');
    QByteArray bytes = text.toUtf8();
    const qsizetype room = static_cast<qsizetype>(record.servicePack.size()) - 1;
    if (bytes.size() > room) {
        qsizetype end = room;
        // A continuation byte at the cut belongs to a character that would be split: drop that character.
        while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
    }
    std::copy(bytes.cbegin(), bytes.cend(), record.servicePack.begin());
}

QString ServicePackText(const VersionRecord& record)
{
    const char* text = record.servicePack.data();
    return QString::fromUtf8(text, static_cast<qsizetype>(strnlen(text, record.servicePack.size())));
}
