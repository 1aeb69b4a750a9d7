#include "engine/file_handling_plan_line.h"

QString FileHandlingPlanLine(const RemoteFileHandling& handling)
{
    if (handling == RemoteFileHandling{})
        return QString();
    QString line;
    switch (handling.existingFiles) {
    case ExistingFiles::Replace:
        line = QStringLiteral("Files already on the server are replaced");
        break;
    case ExistingFiles::SkipSame:
        line = QStringLiteral("Files already on the server are skipped when they are the same, otherwise replaced");
        break;
    case ExistingFiles::Resume:
        line = QStringLiteral("Files already on the server are skipped when they are the same, resumed when "
                              "shorter, otherwise replaced");
        break;
    }
    if (handling.temporaryNames)
        line += QStringLiteral("; each is sent as <name>.dvpart and then renamed");
    if (handling.keepTimes)
        line += QStringLiteral("; modification times are kept");
    return line + QLatin1Char('.');
}
