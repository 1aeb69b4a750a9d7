#include "ftp/server_feature_exchange.h"

#include "ftp/control_channel.h"
#include "ftp/server_features.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/verify_uploads.h"

bool VerifyUploadsSetting()
{
    const SettingsStore store;
    return VerifyUploadsEnabled(store.GetValue(kSetupSection, kVerifyUploadsKey, kVerifyUploadsDefault));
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
