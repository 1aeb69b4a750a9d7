#include "ftp/reply_reader.h"

#include "text/leading_number.h"

#include <algorithm>
#include <limits>

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

QString DecodedLine(const QByteArray& content)
{
    return QString::fromUtf8(content) + kLineEnd;
}

// The closing line of a multi-line reply: the same three characters as its first line, then a blank
// (or the line end: the code alone).
bool IsClosingLine(const QString& line, const QString& codeText)
{
    if (line.size() < 4 || !line.startsWith(codeText))
        return false;
    const QChar fourth = line.at(3);
    return fourth == QLatin1Char(' ') || fourth == QLatin1Char('\r');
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

std::optional<QString> ReplyReader::TakeLine(qsizetype end)
{
    if (end < 0)
        return std::nullopt;
    QByteArray content = pending.left(end);
    pending.remove(0, end + 1);
    replyBytes += end + 1;
    ++replyLines;
    if (content.endsWith('\r'))
        content.chop(1);
    return DecodedLine(content);
}

void ReplyReader::StartReply()
{
    multiLineCodeText.clear();
    replyLines = 0;
    replyBytes = 0;
    heldLines.clear();
}

ReplyProgress ReplyReader::Next()
{
    ReplyProgress progress;
    if (tooLong) {
        progress.tooLong = true;
        return progress;
    }
    while (true) {
        // Only what can still be complete lines of this reply is looked at; a line without its end
        // counts against the bound as it grows.
        const qsizetype lineEnd = pending.indexOf('\n');
        const qsizetype unread = lineEnd < 0 ? pending.size() : lineEnd + 1;
        if (replyBytes + unread > kMaxReplyBytes || (lineEnd >= 0 && replyLines >= kMaxReplyLines)) {
            tooLong = true;
            pending.clear();
            heldLines.clear();
            progress.tooLong = true;
            return progress;
        }
        std::optional<QString> line = TakeLine(lineEnd);
        if (!line)
            return progress;
        if (!multiLineCodeText.isEmpty()) {
            if (IsClosingLine(*line, multiLineCodeText)) {
                progress.linesToLog << heldLines;
                progress.reply = FtpReply{ReplyCodeOf(multiLineCodeText), ReplyTextOf(*line)};
                progress.replyLine = *line;
                StartReply();
                return progress;
            }
            if (replyLines <= kLoggedAtOnceLines)
                progress.linesToLog << *line;
            else
                heldLines << *line;
            continue;
        }
        progress.linesToLog << *line;
        if (IsContinuationLine(*line)) {
            multiLineCodeText = line->left(3);
            continue;
        }
        progress.reply = FtpReply{ReplyCodeOf(*line), ReplyTextOf(*line)};
        progress.replyLine = *line;
        StartReply();
        return progress;
    }
}

bool ReplyReader::EndOfInput()
{
    if (pending.isEmpty() || tooLong)
        return false;
    pending.append('\n');
    return true;
}

bool ReplyReader::HasBufferedInput() const
{
    return !pending.isEmpty();
}

void ReplyReader::Clear()
{
    pending.clear();
    StartReply();
    tooLong = false;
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
