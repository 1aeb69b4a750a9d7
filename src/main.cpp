#include "windows/program_run.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dropvane"));
    QApplication::setOrganizationName(QStringLiteral("Dropvane"));
    QApplication::setApplicationVersion(QStringLiteral(DROPVANE_VERSION));
    // Lets the desktop match the program's windows to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dropvane"));
    // The drop loop, not Qt, decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    return RunProgram(QApplication::arguments());
}
