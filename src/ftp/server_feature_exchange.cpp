#include "ftp/server_feature_exchange.h"

#include "ftp/control_channel.h"
#include "ftp/server_features.h"
#include "ftp/session_profile.h"

bool VerifyUploadsSetting()
{
    return CurrentSessionOptions().verifyUploads;
}

void ExchangeServerFeatures()
{
    SessionFeatures = ServerFeatures{};
    if (!VerifyUploadsSetting())
        return;
    if (!SendCommand(QStringLiteral("FEAT")))
        return;
    QString text;
    QStringList lines;
    const int code = ReadWholeReply(text, lines);
    SessionFeatures = ParseFeatureLines(code, lines);
    if (SessionFeatures.Lists(QStringLiteral("UTF8")) && SendCommand(QStringLiteral("OPTS UTF8 ON")))
        ReadReply(text);
}
