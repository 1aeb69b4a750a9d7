#pragma once

#include <QStringList>

class QWidget;

// The window's client size and the place and visibility of each named control, one line each, for
// comparing one state of a window with another.
QStringList ControlPlaces(const QWidget& window);
