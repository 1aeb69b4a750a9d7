#include "windows/form_controls.h"

#include "windows/form_font.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

template <typename Control> Control* WithFormFont(Control* control)
{
    control->setFont(DefaultFormFont());
    return control;
}

} // namespace

void SetUpControl(QWidget* control, const char* name, const ControlTwips& place, const QString& toolTip)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(TwipsRect(place));
    if (!toolTip.isEmpty())
        control->setToolTip(toolTip);
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, const ControlTwips& place)
{
    return WithFormFont(PlaceControl(new QGroupBox(caption, parent), name, place));
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const ControlTwips& place,
                        const QString& toolTip)
{
    return WithFormFont(PlaceControl(new QPushButton(caption, parent), name, place, toolTip));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const ControlTwips& place,
                  Qt::Alignment alignment)
{
    QLabel* label = WithFormFont(PlaceControl(new QLabel(text, parent), name, place));
    label->setAlignment(alignment);
    return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QString& text, const ControlTwips& place,
                       const QString& toolTip)
{
    return WithFormFont(PlaceControl(new QLineEdit(text, parent), name, place, toolTip));
}

QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption, const ControlTwips& place,
                         const QString& toolTip)
{
    return WithFormFont(PlaceControl(new QRadioButton(caption, parent), name, place, toolTip));
}

void SetPaletteColour(QWidget* control, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}
