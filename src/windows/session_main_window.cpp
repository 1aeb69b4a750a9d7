#include "windows/session_main_window.h"

#include "engine/session_gate.h"

#include <QApplication>
#include <QWidget>

QWidget* SessionMainWindow()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == QLatin1String("frmMain"))
            return window;
    }
    return nullptr;
}

void RepaintDropPicture()
{
    QWidget* mainWindow = SessionMainWindow();
    if (!mainWindow)
        return;
    if (QWidget* picture = mainWindow->findChild<QWidget*>(QStringLiteral("Image1")))
        picture->repaint();
}

void SetMainWindowStateNormal()
{
    if (QWidget* mainWindow = SessionMainWindow())
        mainWindow->setWindowState(mainWindow->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

QWidget* EnableMainWindowUnlessSessionRuns()
{
    QWidget* mainWindow = SessionMainWindow();
    if (!mainWindow || SessionRunning())
        return nullptr;
    mainWindow->setEnabled(true);
    return mainWindow;
}
