#pragma once

#include "windows/form_geometry.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// How the forms build their controls: each gets its object name (by which the form's code and
// other windows find it), its place in twips within its parent and, when one is given, a tool tip.

void SetUpControl(QWidget* control, const char* name, const ControlTwips& place, const QString& toolTip);

// For controls made with their own constructor arguments; they keep the font they inherit.
template <typename Control>
Control* PlaceControl(Control* control, const char* name, const ControlTwips& place, const QString& toolTip = {})
{
    SetUpControl(control, name, place, toolTip);
    return control;
}

// These also give the control the forms' usual face of its own, so it stays plain inside a frame
// whose caption is bold.
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, const ControlTwips& place);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const ControlTwips& place,
                        const QString& toolTip = {});
// The default alignment is a label's own.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const ControlTwips& place,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QString& text, const ControlTwips& place,
                       const QString& toolTip = {});
QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption, const ControlTwips& place,
                         const QString& toolTip = {});

// Sets one colour of a control's palette, keeping the others.
void SetPaletteColour(QWidget* control, QPalette::ColorRole role, const QColor& colour);
