#include "platform/handover_message.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <utility>

namespace {
constexpr char kMagic[4] = {'D', 'V', 'H', '1'};
constexpr qsizetype kNumberBytes = 4;

void AppendNumber(QByteArray& message, quint32 number)
{
    char bytes[kNumberBytes];
    qToBigEndian(number, bytes);
    message.append(bytes, kNumberBytes);
}

// The caller must have checked that four bytes are there from offset on.
quint32 NumberAt(const QByteArray& received, qsizetype offset)
{
    return qFromBigEndian<quint32>(received.constData() + offset);
}
} // namespace

QByteArray EncodeHandover(const QStringList& paths)
{
    // An empty list is valid and gives eight bytes, the magic and a zero count, so an empty result
    // only ever means failure.
    if (paths.size() > kHandoverMaxPaths)
        return {};
    QByteArray message(kMagic, sizeof kMagic);
    AppendNumber(message, static_cast<quint32>(paths.size()));
    for (const QString& path : paths) {
        const QByteArray bytes = path.toUtf8();
        // The limit counts UTF-8 bytes, not characters.
        if (bytes.size() > kHandoverMaxPathBytes || bytes.contains('\0'))
            return {};
        AppendNumber(message, static_cast<quint32>(bytes.size()));
        message.append(bytes);
        if (message.size() > kHandoverMaxMessageBytes)
            return {};
    }
    return message;
}

qsizetype HandoverReader::Needed() const
{
    switch (field) {
    case Field::Magic:
        return sizeof kMagic;
    case Field::Count:
    case Field::Length:
        return kNumberBytes;
    case Field::Path:
        return pathLength;
    }
    return 0;
}

// The field in pending is whole: checks it and moves on to the next one.
HandoverDecode HandoverReader::TakeField()
{
    const QByteArray bytes = std::exchange(pending, QByteArray());
    switch (field) {
    case Field::Magic:
        field = Field::Count;
        return HandoverDecode::Incomplete;
    case Field::Count:
        pathsLeft = NumberAt(bytes, 0);
        if (pathsLeft > static_cast<quint32>(kHandoverMaxPaths))
            return HandoverDecode::Refused;
        field = Field::Length;
        return pathsLeft == 0 ? HandoverDecode::Complete : HandoverDecode::Incomplete;
    case Field::Length:
        pathLength = NumberAt(bytes, 0);
        if (pathLength > static_cast<quint32>(kHandoverMaxPathBytes))
            return HandoverDecode::Refused;
        field = Field::Path;
        return HandoverDecode::Incomplete;
    case Field::Path: {
        // A path never holds NUL; text that is not UTF-8 was not written by this format's writer.
        if (bytes.contains('\0'))
            return HandoverDecode::Refused;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString path = utf8(bytes);
        if (utf8.hasError())
            return HandoverDecode::Refused;
        paths.append(std::move(path));
        field = Field::Length;
        return --pathsLeft == 0 ? HandoverDecode::Complete : HandoverDecode::Incomplete;
    }
    }
    return HandoverDecode::Refused;
}

HandoverDecode HandoverReader::Feed(QByteArrayView bytes)
{
    if (state == HandoverDecode::Complete && !bytes.isEmpty())
        state = HandoverDecode::Refused;
    if (state != HandoverDecode::Incomplete)
        return state;
    received += bytes.size();
    if (received > kHandoverMaxMessageBytes)
        return state = HandoverDecode::Refused;
    qsizetype offset = 0;
    while (state == HandoverDecode::Incomplete) {
        const qsizetype taken = std::min(Needed() - pending.size(), bytes.size() - offset);
        pending.append(bytes.sliced(offset, taken));
        offset += taken;
        if (field == Field::Magic && pending != QByteArray(kMagic, pending.size()))
            return state = HandoverDecode::Refused;
        if (pending.size() < Needed())
            return state;
        state = TakeField();
    }
    if (state == HandoverDecode::Complete && offset < bytes.size())
        state = HandoverDecode::Refused;
    return state;
}

HandoverDecode DecodeHandover(const QByteArray& received, QStringList& paths)
{
    HandoverReader reader;
    const HandoverDecode decoded = reader.Feed(received);
    if (decoded == HandoverDecode::Complete)
        paths = reader.Paths();
    return decoded;
}
