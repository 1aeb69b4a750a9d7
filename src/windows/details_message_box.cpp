#include "windows/details_message_box.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kDetailLines = 12;
constexpr int kDetailColumns = 72;
// About a millisecond of work for the area's document.
constexpr qsizetype kSliceChars = 64 * 1024;

// Lines measured for the area's width: more than a screenful, and few enough to cost nothing.
constexpr qsizetype kMeasuredLines = 200;

// Wide enough for the widest of the details' first lines (the heading with the counts, and the paths
// a screenful down), at least kDetailColumns, and no wider than most of the screen: longer paths
// scroll sideways.
int DetailsAreaWidth(const QTextEdit& area, const QString& details)
{
    const QFontMetrics metrics = area.fontMetrics();
    int widest = metrics.averageCharWidth() * kDetailColumns;
    qsizetype from = 0;
    for (qsizetype k = 0; k < kMeasuredLines && from <= details.size(); ++k) {
        qsizetype end = details.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = details.size();
        QStringView line = QStringView(details).sliced(from, end - from);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        from = end + 1;
    }
    // The text's margins, the frame and room for the vertical scroll bar, so that nothing is hidden.
    const int extra = 2 * static_cast<int>(std::ceil(area.document()->documentMargin())) + 2 * area.frameWidth()
        + area.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + metrics.averageCharWidth();
    const QScreen* screen = area.screen();
    const int most = screen ? screen->availableGeometry().width() * 3 / 4 : widest + extra;
    return std::min(widest + extra, std::max(most, metrics.averageCharWidth() * kDetailColumns));
}

// Where the slice that begins at from ends: just past the end of a line, so that no character is cut.
qsizetype SliceEnd(const QString& text, qsizetype from)
{
    if (text.size() - from <= kSliceChars)
        return text.size();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), from + kSliceChars);
    return lineEnd < 0 ? text.size() : lineEnd + 1;
}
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
    SetDetailsInSlices(details, [] { return true; });
}

bool DetailsMessageBox::SetDetailsInSlices(const QString& details, const std::function<bool()>& betweenSlices)
{
    if (details.isEmpty())
        return true;
    // The area is made and set up while it holds a blank alone: once its wrapping is set, Qt lays out
    // its whole document even while the details are hidden, which for a plan of many thousand lines
    // holds the box up for most of a second. A null page size, as a new text area has, leaves that
    // until the details are shown.
    setDetailedText(QStringLiteral(" "));
    auto* area = findChild<QTextEdit*>();
    if (!area)
        return true;
    // Paths are read whole on their own lines, scrolled sideways when long; a plan is read by its lines,
    // so the area shows a dozen of them instead of Qt's few, and widens the box while it is open.
    area->setLineWrapMode(QTextEdit::NoWrap);
    area->setMinimumWidth(DetailsAreaWidth(*area, details));
    area->setFixedHeight(area->fontMetrics().lineSpacing() * kDetailLines + 2 * area->frameWidth()
                         + area->document()->documentMargin() * 2);
    QTextDocument* document = area->document();
    document->setPageSize(QSizeF(0, 0));
    // As a text set whole: nothing of it to undo, not modified, shown from its top.
    const bool undoWas = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    for (qsizetype from = 0; from < details.size();) {
        if (from > 0 && !betweenSlices())
            return false;
        const qsizetype end = SliceEnd(details, from);
        cursor.insertText(details.sliced(from, end - from));
        from = end;
    }
    document->setUndoRedoEnabled(undoWas);
    document->setModified(false);
    area->moveCursor(QTextCursor::Start);
    detailsShown = false;
    NameDetailsButton();
    FollowDetailsButton();
    return true;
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
