/*
 * Turns a window's layout into lines of text, so that two states compare as plain string lists and
 * a failed test shows which control differs.
 */
#include "control_places.h"

#include <QWidget>

QStringList ControlPlaces(const QWidget& window)
{
    QStringList state;
    state << QStringLiteral("client %1x%2").arg(window.width()).arg(window.height());
    const auto controls = window.findChildren<QWidget*>();
    for (const QWidget* control : controls) {
        // Unnamed widgets could not be told apart in the list, and names beginning with qt_ belong
        // to Qt's internal widgets.
        if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect place = control->geometry();
        state << QStringLiteral("%1 %2,%3 %4x%5 visible=%6")
                     .arg(control->objectName())
                     .arg(place.x())
                     .arg(place.y())
                     .arg(place.width())
                     .arg(place.height())
                     .arg(control->isVisibleTo(&window));
    }
    return state;
}
