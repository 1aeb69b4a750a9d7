#include "windows/desktop_open.h"

#include <QDesktopServices>
#include <QUrl>

void OpenWithDesktop(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

bool OpenLocalFileWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
