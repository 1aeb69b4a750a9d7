#include "windows/message_box_details.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

namespace {
// The details button is the only one the box holds in the action role.
QAbstractButton* DetailsButton(const QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            return button;
    }
    return nullptr;
}
} // namespace

QString ShowDetailsText()
{
    return QStringLiteral("Show Details\u2026");
}

QString HideDetailsText()
{
    return QStringLiteral("Hide Details\u2026");
}

void SetMessageBoxDetails(QMessageBox& box, const QString& details)
{
    if (details.isEmpty())
        return;
    box.setDetailedText(details);
    QAbstractButton* button = DetailsButton(box);
    if (!button)
        return;
    button->setText(ShowDetailsText());
    // Connected after the box's own handler, so this runs once the box has renamed the button.
    QObject::connect(button, &QAbstractButton::clicked, button, [button, shown = false]() mutable {
        shown = !shown;
        button->setText(shown ? HideDetailsText() : ShowDetailsText());
    });
}
