#include "windows/desktop_open.h"

#include <QDesktopServices>
#include <QUrl>

void OpenWithDesktop(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void OpenLocalFileWithDesktop(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
