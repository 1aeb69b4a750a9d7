#include "ftp/remote_file_facts.h"

#include "ftp/control_channel.h"
#include "ftp/data_connection.h"
#include "ftp/data_transfer.h"
#include "ftp/ftp_client.h"
#include "ftp/reply_class.h"
#include "ftp/verify_upload.h"

#include <QDeadlineTimer>

namespace {
constexpr int kListingStarting = 150;
constexpr int kListingStartingOnOpenConnection = 125;
constexpr qint64 kListingReadBytes = 64 * 1024;

QString NameOf(const QString& remotePath)
{
    return remotePath.mid(remotePath.lastIndexOf(QLatin1Char('/')) + 1);
}

// Reads the listing's data until the server closes the connection, each read within the time-out.
QByteArray ReadListingData(FtpClient& client)
{
    QByteArray listing;
    const int timeoutMs = client.Control().Timeout();
    while (true) {
        const QDeadlineTimer deadline
            = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
        const std::optional<QByteArray> piece = client.Data().ReadSomeBy(deadline, kListingReadBytes);
        if (!piece)
            return listing;
        listing += *piece;
    }
}

// One MLSD of the folder; none when the server refuses it or the listing does not end with a 2xx.
std::optional<QHash<QString, RemoteFileFacts>> ListFolder(FtpClient& client, const QString& folder)
{
    if (!OfferDataConnection(client))
        return std::nullopt;
    if (!SendCommand(client, QStringLiteral("MLSD ") + folder)) {
        client.Data().Cancel();
        return std::nullopt;
    }
    QString text;
    const int code = ReadReply(client, text);
    if (code != kListingStarting && code != kListingStartingOnOpenConnection) {
        client.Data().Cancel();
        if (client.Data().Active())
            client.Data().Disconnect();
        return std::nullopt;
    }
    // A listing that does not come (an empty one can be closed before it is taken) is asked file by
    // file: nothing is skipped on a guess.
    if (!TakeDataConnection(client, MissingDataConnection::Report)) {
        ReadReply(client, text);
        return std::nullopt;
    }
    QByteArray listing;
    {
        DataTransfer transfer(client.Data());
        listing = ReadListingData(client);
        transfer.Finish();
    }
    if (!IsCompletionReply(ReadReply(client, text)))
        return std::nullopt;
    return ParseMachineListing(listing);
}

RemoteFileFacts AskFileByFile(FtpClient& client, const QString& remotePath)
{
    RemoteFileFacts facts;
    QString text;
    if (!SendCommand(client, QStringLiteral("SIZE ") + remotePath) || ReadReply(client, text) != kFileStatus)
        return facts;
    facts.size = SizeReplyBytes(text);
    if (facts.size < 0)
        return facts;
    facts.exists = true;
    if (SendCommand(client, QStringLiteral("MDTM ") + remotePath) && ReadReply(client, text) == kFileStatus)
        facts.modified = ParseServerTime(text.trimmed());
    return facts;
}

} // namespace

std::optional<QDateTime> ParseServerTime(const QString& text)
{
    if (text.size() < 14)
        return std::nullopt;
    for (qsizetype k = 0; k < 14; ++k) {
        if (!text.at(k).isDigit())
            return std::nullopt;
    }
    QDateTime time = QDateTime::fromString(text.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (!time.isValid())
        return std::nullopt;
    time.setTimeSpec(Qt::UTC);
    return time;
}

QHash<QString, RemoteFileFacts> ParseMachineListing(const QByteArray& listing)
{
    QHash<QString, RemoteFileFacts> files;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // The facts end at the first blank; the name is all that follows it.
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0)
            continue;
        const QString name = QString::fromUtf8(line.mid(blank + 1));
        RemoteFileFacts facts;
        facts.exists = true;
        bool plainFile = false;
        for (const QByteArray& fact : line.left(blank).split(';')) {
            const qsizetype equals = fact.indexOf('=');
            if (equals < 0)
                continue;
            const QByteArray key = fact.left(equals).toLower();
            const QByteArray value = fact.mid(equals + 1);
            if (key == "type")
                plainFile = value.toLower() == "file";
            else if (key == "size")
                facts.size = value.toLongLong();
            else if (key == "modify")
                facts.modified = ParseServerTime(QString::fromLatin1(value));
        }
        if (plainFile && !name.isEmpty())
            files.insert(name, facts);
    }
    return files;
}

bool ListsRemoteFolders(const FtpClient& client)
{
    return client.features.Lists(QStringLiteral("MLST")) && !client.tls.dataProtected;
}

bool FolderKnownToExist(const FtpClient& client, const QString& folder)
{
    if (client.listings.existing.contains(folder))
        return true;
    const auto listed = client.listings.folders.constFind(folder);
    return listed != client.listings.folders.cend() && listed->has_value();
}

void NoteFolderExists(FtpClient& client, const QString& folder)
{
    if (client.Config().fileHandling.existingFiles != ExistingFiles::Replace)
        client.listings.existing.insert(folder);
}

QString RemoteFolderOf(const QString& remotePath)
{
    const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QStringLiteral("/");
    return remotePath.left(slash);
}

RemoteFileFacts ProbeRemoteFile(FtpClient& client, const QString& remotePath)
{
    if (!ListsRemoteFolders(client)) {
        const auto asked = client.probes.ahead.constFind(remotePath);
        if (asked == client.probes.ahead.cend())
            return AskFileByFile(client, remotePath);
        const RemoteFileFacts facts = *asked;
        client.probes.ahead.erase(asked);
        return facts;
    }
    const QString folder = RemoteFolderOf(remotePath);
    auto listed = client.listings.folders.find(folder);
    if (listed == client.listings.folders.end())
        listed = client.listings.folders.insert(folder, ListFolder(client, folder));
    if (!listed->has_value())
        return AskFileByFile(client, remotePath);
    return (*listed)->value(NameOf(remotePath));
}
