#include "windows/details_message_box.h"

#include <QAbstractButton>
#include <QEvent>
#include <QTextEdit>

namespace {
constexpr int kDetailLines = 12;
constexpr int kDetailColumns = 72;
} // namespace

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
    // Paths are read whole on their own lines, scrolled sideways when long; a plan is read by its lines,
    // so the area shows a dozen of them instead of Qt's few, and widens the box while it is open.
    for (QTextEdit* area : findChildren<QTextEdit*>()) {
        area->setLineWrapMode(QTextEdit::NoWrap);
        area->setMinimumWidth(area->fontMetrics().averageCharWidth() * kDetailColumns);
        area->setFixedHeight(area->fontMetrics().lineSpacing() * kDetailLines + 2 * area->frameWidth()
                             + area->document()->documentMargin() * 2);
    }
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
