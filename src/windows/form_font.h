#pragma once

#include <QFont>
#include <QString>

// The font of a form or control, by the family name the form asks for ("MS Sans Serif", "Arial",
// "Times New Roman", "Courier New", "Fixedsys"). The name is kept as asked; on this system it is drawn
// with the metric-compatible Liberation family (fonts-liberation), by font substitutions installed on
// first use.
QFont FormFont(const QString& family, double pointSize, bool bold = false);

// The forms' usual face: "MS Sans Serif" 8.25 pt.
QFont DefaultFormFont(bool bold = false);
