#include "windows/form_window_setup.h"

#include "windows/form_font.h"
#include "windows/program_icon.h"

#include <QWidget>

void SetUpFormWindow(QWidget* window, const char* name, const QString& caption)
{
    window->setObjectName(QLatin1String(name));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    window->setWindowIcon(ProgramIcon());
    window->setFont(DefaultFormFont());
}
