/*
 * Writes and reads the length-prefixed hand-over message, with the same limits on both sides. The
 * decoder keeps no state: each call gets all bytes received so far and parses them again from the
 * start. It checks each number against its limit before using it, and sets the caller's paths only
 * when the message is complete.
 */
#include "platform/handover_message.h"

#include <QStringDecoder>
#include <QtEndian>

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

HandoverDecode DecodeHandover(const QByteArray& received, QStringList& paths)
{
    if (received.size() > kHandoverMaxMessageBytes)
        return HandoverDecode::Refused;
    // Compares only as much of the magic as has arrived: "DV" is still incomplete, while "DX" is
    // refused at once.
    const qsizetype magicSeen = std::min<qsizetype>(received.size(), sizeof kMagic);
    if (received.left(magicSeen) != QByteArray(kMagic, magicSeen))
        return HandoverDecode::Refused;
    qsizetype offset = sizeof kMagic;
    if (received.size() < offset + kNumberBytes)
        return HandoverDecode::Incomplete;
    const quint32 count = NumberAt(received, offset);
    if (count > static_cast<quint32>(kHandoverMaxPaths))
        return HandoverDecode::Refused;
    offset += kNumberBytes;

    // For the single path "/a" the offset goes from 8 to 12 past the length and to 14 past the
    // text, which must then be the size received.
    QStringList decoded;
    for (quint32 i = 0; i < count; ++i) {
        if (received.size() < offset + kNumberBytes)
            return HandoverDecode::Incomplete;
        const quint32 length = NumberAt(received, offset);
        if (length > static_cast<quint32>(kHandoverMaxPathBytes))
            return HandoverDecode::Refused;
        offset += kNumberBytes;
        if (received.size() < offset + static_cast<qsizetype>(length))
            return HandoverDecode::Incomplete;
        const QByteArray bytes = received.mid(offset, length);
        offset += length;
        // A path never holds NUL; text that is not UTF-8 was not written by this format's writer.
        if (bytes.contains('\0'))
            return HandoverDecode::Refused;
        // Stateless makes a sequence cut off at the path's end an error instead of keeping it for
        // a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString path = utf8(bytes);
        if (utf8.hasError())
            return HandoverDecode::Refused;
        decoded.append(std::move(path));
    }
    // Bytes after the last path are refused, since a connection carries one message.
    if (received.size() != offset)
        return HandoverDecode::Refused;
    paths = std::move(decoded);
    return HandoverDecode::Complete;
}
