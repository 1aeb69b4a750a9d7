#include "platform/command_line_verdict.h"

#include "platform/command_line_files.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace {
const QString kUsage = QStringLiteral(
    "Usage: dropvane [--] [FILE]...\n"
    "Takes the files and folders named as a drop onto Dropvane's main window: after confirmation they are\n"
    "uploaded with the server profile the window shows. When Dropvane already runs for this user, the\n"
    "names are handed to it and this start ends.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "  --         the names that follow may begin with '-'\n");

CommandLineVerdict Answer(const QString& text)
{
    return {false, 0, text, QString()};
}

CommandLineVerdict Refusal(const QString& text)
{
    return {false, 2, QString(), text + QStringLiteral("Try 'dropvane --help'.\n")};
}
} // namespace

CommandLineVerdict JudgeCommandLine(const QStringList& arguments, const QString& workingFolder)
{
    // A first "--" ends the options, as CommandLineFiles reads it.
    const bool optionsEnded = arguments.size() > 1 && arguments.at(1) == QStringLiteral("--");
    if (!optionsEnded) {
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            const QString& argument = arguments.at(i);
            if (argument == QStringLiteral("--help"))
                return Answer(kUsage);
            if (argument == QStringLiteral("--version"))
                return Answer(
                    QStringLiteral("Dropvane %1.%2\n").arg(DROPVANE_VERSION_MAJOR).arg(DROPVANE_VERSION_MINOR));
            if (argument.startsWith(QLatin1Char('-')))
                return Refusal(QStringLiteral("dropvane: unknown option: %1\n").arg(argument));
        }
    }
    // Checked here, where the user typed the names, rather than by a running program that would only
    // find a file missing once the session reached it.
    QString missing;
    for (const QString& file : CommandLineFiles(arguments, workingFolder)) {
        std::error_code error;
        // Only whether it can be reached counts: the error says why not (a missing name included).
        static_cast<void>(std::filesystem::status(QFile::encodeName(file).toStdString(), error));
        if (error)
            missing += QStringLiteral("dropvane: %1: %2\n").arg(file, QString::fromStdString(error.message()));
    }
    if (!missing.isEmpty())
        return Refusal(missing);
    return {};
}

bool DisplayNamed()
{
    // A platform named outright (offscreen, a test's minimal one) is Qt's to judge.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString NoDisplayText()
{
    return QStringLiteral("Dropvane needs a graphical desktop (no display found).\n");
}
