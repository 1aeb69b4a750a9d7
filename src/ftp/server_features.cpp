#include "ftp/server_features.h"

namespace {
constexpr int kFeatureListCode = 211;
const QString kHyphenPrefix = QStringLiteral("211-");
} // namespace

bool ServerFeatures::Lists(const QString& name) const
{
    return names.contains(name.toUpper());
}

ServerFeatures ParseFeatureLines(int code, const QStringList& lines)
{
    ServerFeatures features;
    if (code != kFeatureListCode)
        return features;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        QString line = lines.at(k);
        if (line.startsWith(kHyphenPrefix))
            line = line.mid(kHyphenPrefix.size());
        const QString name = line.simplified().section(QLatin1Char(' '), 0, 0).toUpper();
        if (!name.isEmpty() && !features.names.contains(name))
            features.names << name;
    }
    return features;
}
