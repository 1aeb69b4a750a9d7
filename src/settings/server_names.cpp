#include "settings/server_names.h"

#include "settings/setting_keys.h"

QStringList DescriptionsFromServerNames(const QList<QPair<QString, QString>>& serverNames)
{
    QStringList descriptions;
    for (const auto& [key, value] : serverNames) {
        if (key != kDummyKey)
            descriptions.append(key);
    }
    return descriptions;
}
