#include "windows/details_message_box.h"

#include <QAbstractButton>
#include <QEvent>

DetailsMessageBox::DetailsMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                                     QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
}

QString DetailsMessageBox::ShowDetailsText()
{
    return QStringLiteral("Show Details\u2026");
}

QString DetailsMessageBox::HideDetailsText()
{
    return QStringLiteral("Hide Details\u2026");
}

void DetailsMessageBox::SetDetails(const QString& details)
{
    if (details.isEmpty())
        return;
    setDetailedText(details);
    detailsShown = false;
    NameDetailsButton();
    FollowDetailsButton();
}

void DetailsMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    FollowDetailsButton();
}

bool DetailsMessageBox::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    // A change of language names the button again in Qt's words, once the event has gone round.
    if (event->type() == QEvent::LanguageChange)
        NameDetailsButton();
    return handled;
}

// The details button is the only one the box holds in the action role.
QAbstractButton* DetailsMessageBox::DetailsButton() const
{
    for (QAbstractButton* button : buttons()) {
        if (buttonRole(button) == ActionRole)
            return button;
    }
    return nullptr;
}

void DetailsMessageBox::NameDetailsButton()
{
    if (QAbstractButton* button = DetailsButton())
        button->setText(detailsShown ? HideDetailsText() : ShowDetailsText());
}

// Connected after the box's own handling of the press, so this runs once the box has renamed it.
void DetailsMessageBox::FollowDetailsButton()
{
    QAbstractButton* button = DetailsButton();
    if (!button)
        return;
    disconnect(renaming);
    renaming = connect(button, &QAbstractButton::clicked, this, [this] {
        detailsShown = !detailsShown;
        NameDetailsButton();
    });
}
