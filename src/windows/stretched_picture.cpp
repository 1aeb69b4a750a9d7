#include "windows/stretched_picture.h"

#include <QLabel>
#include <QPixmap>

void SetStretchedPicture(QLabel* label, const QString& path)
{
    const QPixmap picture(path);
    const qreal ratio = label->devicePixelRatioF();
    QPixmap scaled = picture.scaled(label->size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    label->setPixmap(scaled);
    label->setScaledContents(true);
}
