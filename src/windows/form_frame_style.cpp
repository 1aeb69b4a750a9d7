#include "windows/form_frame_style.h"

#include <QWidget>

void UseFormFrameStyle(QWidget* window)
{
    window->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
}
