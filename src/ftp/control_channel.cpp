#include "ftp/control_channel.h"

#include "ftp/ftp_client.h"
#include "platform/unwind.h"
#include "text/keep_printable.h"

#include <QByteArray>
#include <QDeadlineTimer>

namespace {
// 421: the server is closing the control connection, whatever it was asked. Nothing more can happen in
// this session, so the reply ends it as a closed connection does, instead of reading as a refusal of
// the one command (a wrong password, a skipped file) while the session goes on talking to no one.
constexpr int kClosingControlConnection = 421;
const QString kServerClosedMessage = QStringLiteral("The server closed the connection.");

qsizetype BlankTrimmedLength(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && line.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && line.at(end - 1) == QLatin1Char(' '))
        --end;
    return end - start;
}

qsizetype LeadingBlanks(const QString& line)
{
    qsizetype count = 0;
    while (count < line.size() && line.at(count) == QLatin1Char(' '))
        ++count;
    return count;
}

bool IsPasswordCommand(const QString& command)
{
    return command.compare(QLatin1String("PASS"), Qt::CaseInsensitive) == 0
        || command.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive);
}
} // namespace

QString ReplyLineLogEntry(const QString& line)
{
    const qsizetype n = BlankTrimmedLength(line);
    if (n < 2)
        return {};
    // The leading blanks are counted back in: a line that starts with one (FEAT's " EPRT") is logged
    // whole, the blanks kept as the log window shows every other character of a line.
    return KeepPrintable(line.left(LeadingBlanks(line) + n - 2));
}

QString ShownReplyLine(const QString& line)
{
    QString shown;
    shown.reserve(line.size());
    for (const QChar c : line) {
        if (c.isPrint())
            shown += c;
    }
    return shown.trimmed();
}

QString CommandLogEntry(const QString& command)
{
    return IsPasswordCommand(command) ? QStringLiteral("PASS ********") : command;
}

bool SendCommand(FtpClient& client, const QString& command)
{
    if (command.contains(QLatin1Char('\r')) || command.contains(QLatin1Char('\n')) || command.contains(QChar(u'\0'))) {
        client.Log(QStringLiteral("Command not sent: it holds a line break or a NUL character"));
        return false;
    }
    if (client.LogDialogue())
        client.Log(CommandLogEntry(command));
    const QByteArray line = command.toUtf8() + "\r\n";
    qint64 length = line.size();
    SocketControl& socket = client.Control();
    if (socket.Send(line, length) != -1) {
        socket.StartReplyClock();
        return true;
    }
    // Whether a close has been seen before the next command, or only by the read of its reply, is a
    // matter of timing; the session hears the same either way, instead of going on skipping silently
    // what it can no longer send.
    if (socket.ClosedByPeer() && !InsideEventHandler())
        throw ControlChannelError(kServerClosedMessage);
    return false;
}

namespace {
const QString kReplyTooLongMessage = QStringLiteral("The server sent a reply that is too long.");

// A reply that did not come, or did not end, within the time-out.
QString NoReplyReason(int timeoutMs)
{
    if (timeoutMs <= 0)
        return {};
    const int seconds = (timeoutMs + 999) / 1000;
    return seconds == 1 ? QStringLiteral("No complete reply within 1 second.")
                        : QStringLiteral("No complete reply within %1 seconds.").arg(seconds);
}

int ReadReplyTo(FtpClient& client, QString& text, QStringList* lines)
{
    SocketControl& socket = client.Control();
    ReplyReader& reader = socket.Replies();
    const QDeadlineTimer deadline = socket.TakeReplyDeadline();
    while (true) {
        ReplyProgress progress = reader.Next();
        if (client.LogDialogue()) {
            for (const QString& line : progress.linesToLog)
                client.Log(ReplyLineLogEntry(line));
        }
        if (lines)
            *lines << progress.linesToLog;
        if (progress.tooLong) {
            if (InsideEventHandler()) {
                text.clear();
                return 0;
            }
            throw ReplyBoundsError(kReplyTooLongMessage);
        }
        if (progress.reply) {
            text = progress.reply->text;
            client.lastReplyCode = progress.reply->code;
            client.lastReplyLine = ShownReplyLine(progress.replyLine);
            if (progress.reply->code == kClosingControlConnection && !InsideEventHandler())
                throw ServerClosingError(kServerClosedMessage, text.trimmed(), client.lastReplyLine);
            return progress.reply->code;
        }
        const std::optional<QByteArray> bytes = socket.ReadSomeBy(deadline);
        if (!bytes) {
            // Nothing may throw across Qt's event dispatch.
            if (InsideEventHandler()) {
                text.clear();
                return 0;
            }
            // Once the server has closed, a line it sent without its line end is its last reply.
            if (!socket.Active() && reader.EndOfInput())
                continue;
            // A reply that has begun and does not end in time: the server is still there, talking.
            const QString reason = deadline.hasExpired() ? NoReplyReason(socket.Timeout()) : QString();
            if (deadline.hasExpired() && socket.Active() && reader.ReplyBegun())
                throw ReplyBoundsError(socket.LastError(), reason);
            throw ControlChannelError(socket.LastError(), reason);
        }
        reader.Feed(*bytes);
    }
}
} // namespace

int ReadReply(FtpClient& client, QString& text)
{
    return ReadReplyTo(client, text, nullptr);
}

int ReadWholeReply(FtpClient& client, QString& text, QStringList& lines)
{
    lines.clear();
    return ReadReplyTo(client, text, &lines);
}
