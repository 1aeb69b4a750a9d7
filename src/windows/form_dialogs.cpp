#include "windows/form_dialogs.h"

#include "windows/form_font.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace {

// The frame's icon and up to four buttons (menu, minimise, maximise, close), each about a title line
// high with a gap, and the margins at both ends.
constexpr int kTitleBarControls = 5;
constexpr int kTitleBarMargins = 24;

} // namespace

int TitleRoomWidth(const QString& title)
{
    // Desktops draw titles bold in the size of their general font. The title font of Qt's generic theme is
    // not the window manager's: a fixed 12 pt, larger than most title bars use.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + kTitleBarControls * (metrics.height() + 4) + kTitleBarMargins;
}

void PrepareFormDialog(QDialog* dialog)
{
    dialog->setFont(DefaultFormFont());
    // Both kinds fix their size from their layout, so the room goes into the layout; an input box builds
    // its layout when it is first measured.
    dialog->sizeHint();
    const int room = TitleRoomWidth(dialog->windowTitle());
    auto* spacer = new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else if (auto* box = qobject_cast<QBoxLayout*>(dialog->layout()))
        box->addItem(spacer);
    else
        delete spacer;
}
