#include "ftp/server_feature_exchange.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/server_features.h"

void ExchangeServerFeatures(FtpClient& client)
{
    client.features = ServerFeatures{};
    client.listings = RemoteListings{};
    client.probes.ahead.clear();
    // Nothing has set a type on this login yet: the first file sends its TYPE.
    client.dataConnections.acceptedType.clear();
    const RemoteFileHandling& handling = client.Config().fileHandling;
    const bool asksAboutFiles = handling.existingFiles != ExistingFiles::Replace || handling.keepTimes;
    if (!client.Config().verifyUploads && !asksAboutFiles)
        return;
    if (!SendCommand(client, QStringLiteral("FEAT")))
        return;
    QString text;
    QStringList lines;
    const int code = ReadWholeReply(client, text, lines);
    client.features = ParseFeatureLines(code, lines);
    if (client.features.Lists(QStringLiteral("UTF8")) && SendCommand(client, QStringLiteral("OPTS UTF8 ON")))
        ReadReply(client, text);
}
