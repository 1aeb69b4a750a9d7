#include "platform/command_line_verdict.h"
#include "windows/program_run.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {
// The arguments as QApplication would decode them, taken before it exists: it needs a display.
QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}
} // namespace

int main(int argc, char** argv)
{
    const CommandLineVerdict verdict = JudgeCommandLine(ArgumentsOf(argc, argv), QDir::currentPath());
    if (!verdict.run) {
        std::fputs(qUtf8Printable(verdict.standardOutput), stdout);
        std::fputs(qUtf8Printable(verdict.standardError), stderr);
        return verdict.exitStatus;
    }
    if (!DisplayNamed()) {
        std::fputs(qUtf8Printable(NoDisplayText()), stderr);
        return 1;
    }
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
