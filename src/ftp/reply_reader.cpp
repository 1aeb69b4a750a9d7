#include "ftp/reply_reader.h"

#include "text/leading_number.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

QString DecodedLine(const QByteArray& content)
{
    return QString::fromUtf8(content) + kLineEnd;
}

bool IsContinuationLine(const QString& line)
{
    return line.size() > 3 && line.at(3) == QLatin1Char('-');
}
} // namespace

void ReplyReader::Feed(QByteArrayView bytes)
{
    pending.append(bytes);
}

std::optional<QString> ReplyReader::TakeLine()
{
    while (true) {
        const qsizetype end = pending.indexOf('\n');
        if (discardingLongLine) {
            if (end < 0) {
                pending.clear();
                return std::nullopt;
            }
            pending.remove(0, end + 1);
            discardingLongLine = false;
            return DecodedLine(std::exchange(longLineHead, {}));
        }
        if (end < 0) {
            // One byte more than the bound may be the CR of a line that is exactly at the bound.
            if (pending.size() > kMaxLineBytes + 1) {
                longLineHead = pending.left(kMaxLineBytes);
                pending.clear();
                discardingLongLine = true;
            }
            return std::nullopt;
        }
        QByteArray content = pending.left(end);
        pending.remove(0, end + 1);
        if (content.endsWith('\r'))
            content.chop(1);
        if (content.size() > kMaxLineBytes)
            content.truncate(kMaxLineBytes);
        return DecodedLine(content);
    }
}

ReplyProgress ReplyReader::Next(MultiLineEnd end)
{
    ReplyProgress progress;
    while (std::optional<QString> line = TakeLine()) {
        const int code = ReplyCodeOf(*line);
        if (insideMultiLineReply) {
            // The closing line is the first later line that begins with the same number (read to the
            // final line: and is not itself followed by "-"); it is not logged.
            if (code == multiLineCode && (end == MultiLineEnd::FirstSameCode || !IsContinuationLine(*line))) {
                insideMultiLineReply = false;
                progress.reply = FtpReply{multiLineCode, ReplyTextOf(*line)};
                return progress;
            }
            progress.linesToLog << *line;
            continue;
        }
        progress.linesToLog << *line;
        if (IsContinuationLine(*line)) {
            insideMultiLineReply = true;
            multiLineCode = code;
            continue;
        }
        progress.reply = FtpReply{code, ReplyTextOf(*line)};
        return progress;
    }
    return progress;
}

bool ReplyReader::EndOfInput()
{
    if (pending.isEmpty() && !discardingLongLine)
        return false;
    pending.append('\n');
    return true;
}

bool ReplyReader::HasBufferedInput() const
{
    return !pending.isEmpty() || discardingLongLine;
}

void ReplyReader::Clear()
{
    pending.clear();
    longLineHead.clear();
    discardingLongLine = false;
    insideMultiLineReply = false;
    multiLineCode = 0;
}

int ReplyCodeOf(const QString& line)
{
    const qint64 number = LeadingWholeNumber(line.left(3));
    return static_cast<int>(
        std::clamp<qint64>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString ReplyTextOf(const QString& line)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    return blank < 0 ? line : line.mid(blank + 1);
}
