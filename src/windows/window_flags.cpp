#include "windows/window_flags.h"

#include "windows/session_main_window.h"

#include <QWidget>
#include <QWindow>

void MakeFixedDialogWindow(QWidget* window, QSize clientSize)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(clientSize);
    MakeTransientForMainWindow(window);
}

void MakeTransientForMainWindow(QWidget* window)
{
    QWidget* mainWindow = SessionMainWindow();
    if (!mainWindow || mainWindow == window || !window->isWindow())
        return;
    // The platform windows must exist to be linked; the window manager reads the link when it maps the
    // window, so this is done before the first show.
    window->winId();
    mainWindow->winId();
    window->windowHandle()->setTransientParent(mainWindow->windowHandle());
}
