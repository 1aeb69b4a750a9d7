#pragma once

#include <QColor>
#include <QPalette>
#include <QtGlobal>

// A colour as the window system of the original program stores it: 0x00BBGGRR, or 0x800000nn naming
// system colour nn.
using ColourValue = quint32;

constexpr ColourValue kSystemColourFlag = 0x80000000u;
constexpr ColourValue kButtonFaceColour = 0x8000000Fu;
constexpr ColourValue kBlueColour = 0x00FF0000u;

// The palette role that stands for system colour `index` (15, the button face, is QPalette::Button).
QPalette::ColorRole SystemColourRole(int index);

// The colour `value` names, system colours taken from `palette`.
QColor ResolveColour(ColourValue value, const QPalette& palette);
