#include "windows/program_icon.h"

#include <QApplication>
#include <QFile>
#include <QStyle>

QIcon ProgramIcon()
{
    const QString picture = QStringLiteral(":/dropvane/dropvane.png");
    if (QFile::exists(picture))
        return QIcon(picture);
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    return icon;
}
