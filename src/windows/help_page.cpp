#include "windows/help_page.h"

#include <QDir>
#include <QFileInfo>

QString HelpPagePath(const QString& programFolder)
{
    const QString beside = QDir(programFolder).filePath(kHelpPageName);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(DROPVANE_DATA_FROM_PROGRAM))
                                              + QLatin1Char('/') + kHelpPageName);
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}
