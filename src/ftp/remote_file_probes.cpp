#include "ftp/remote_file_probes.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/reply_class.h"
#include "ftp/verify_upload.h"

#include <optional>

namespace {

struct Reply
{
    int code = 0;
    QString text;
};

// The reply that ends a burst: NOOP's, a completion that no SIZE or MDTM gives.
bool EndsBurst(int code)
{
    return IsCompletionReply(code) && code != kFileStatus;
}

// Hands the whole burst to the connection; a TLS connection may take it in pieces.
bool SendAll(SocketControl& socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const QByteArray rest = bytes.mid(sent);
        qint64 length = rest.size();
        if (socket.Send(rest, length) == -1 || length <= 0)
            return false;
        sent += length;
    }
    return true;
}

// The commands and NOOP in one write, and their replies in order; none when the burst could not be
// sent or its replies were out of step.
std::optional<QList<Reply>> SendBurst(FtpClient& client, const QStringList& commands)
{
    QByteArray bytes;
    for (const QString& command : commands)
        bytes += command.toUtf8() + "\r\n";
    const QString noop = QStringLiteral("NOOP");
    bytes += noop.toUtf8() + "\r\n";
    SocketControl& socket = client.Control();
    if (!SendAll(socket, bytes))
        return std::nullopt;
    socket.StartReplyClock();
    QList<Reply> replies;
    bool inStep = true;
    for (const QString& command : commands) {
        if (client.LogDialogue())
            client.Log(CommandLogEntry(command));
        Reply reply;
        reply.code = ReadReply(client, reply.text);
        if (EndsBurst(reply.code)) {
            // A reply went missing: what came was NOOP's, and nothing more is due.
            return std::nullopt;
        }
        replies << reply;
    }
    if (client.LogDialogue())
        client.Log(noop);
    QString text;
    // A reply came twice: read on to NOOP's, so that the next command is answered in step.
    while (!EndsBurst(ReadReply(client, text)))
        inStep = false;
    // Anything the server sends beyond NOOP's reply is out of step too; the complete replies that came
    // are read so that they do not answer the next command.
    while (socket.Replies().HasBufferedInput()) {
        ReadReply(client, text);
        inStep = false;
    }
    if (!inStep)
        return std::nullopt;
    return replies;
}

// A single command goes out as always; several as a burst.
std::optional<QList<Reply>> Exchange(FtpClient& client, const QStringList& commands)
{
    if (commands.size() > 1)
        return SendBurst(client, commands);
    Reply reply;
    if (SendCommand(client, commands.first()))
        reply.code = ReadReply(client, reply.text);
    return QList<Reply>{reply};
}

// A SIZE reply as ProbeRemoteFile reads it; false when it cannot be SIZE's at all.
bool TakeSizeReply(const Reply& reply, RemoteFileFacts& facts)
{
    if (reply.code != kFileStatus)
        return !IsCompletionReply(reply.code) && reply.code >= 400;
    facts.size = SizeReplyBytes(reply.text);
    facts.exists = facts.size >= 0;
    return facts.exists;
}

bool TakeTimeReply(const Reply& reply, RemoteFileFacts& facts)
{
    if (reply.code != kFileStatus)
        return !IsCompletionReply(reply.code) && reply.code >= 400;
    facts.modified = ParseServerTime(reply.text.trimmed());
    return facts.modified.has_value();
}

// Every path's facts, or none when a reply was out of step.
std::optional<QHash<QString, RemoteFileFacts>> AskAll(FtpClient& client, const QStringList& paths)
{
    QStringList sizes;
    for (const QString& path : paths)
        sizes << QStringLiteral("SIZE ") + path;
    const std::optional<QList<Reply>> sizeReplies = Exchange(client, sizes);
    if (!sizeReplies)
        return std::nullopt;
    QHash<QString, RemoteFileFacts> facts;
    QStringList found;
    for (qsizetype k = 0; k < paths.size(); ++k) {
        RemoteFileFacts file;
        if (!TakeSizeReply(sizeReplies->at(k), file) && sizes.size() > 1)
            return std::nullopt;
        facts.insert(paths.at(k), file);
        if (file.exists)
            found << paths.at(k);
    }
    if (found.isEmpty())
        return facts;
    QStringList times;
    for (const QString& path : found)
        times << QStringLiteral("MDTM ") + path;
    const std::optional<QList<Reply>> timeReplies = Exchange(client, times);
    if (!timeReplies)
        return std::nullopt;
    for (qsizetype k = 0; k < found.size(); ++k) {
        if (!TakeTimeReply(timeReplies->at(k), facts[found.at(k)]) && times.size() > 1)
            return std::nullopt;
    }
    return facts;
}

} // namespace

bool ProbesFileByFile(const FtpClient& client)
{
    return client.Config().fileHandling.existingFiles != ExistingFiles::Replace && !ListsRemoteFolders(client);
}

void ProbeAhead(FtpClient& client, const QStringList& paths)
{
    RemoteFileProbes& probes = client.probes;
    probes.ahead.clear();
    if (paths.isEmpty())
        return;
    std::optional<QHash<QString, RemoteFileFacts>> facts;
    try {
        facts = AskAll(client, paths);
    } catch (const ControlChannelError&) {
        probes.oneAtATime = true;
        throw;
    }
    if (!facts) {
        probes.oneAtATime = true;
        return;
    }
    probes.ahead = *facts;
}
