#include "platform/command_line_files.h"

#include <QDir>

QStringList CommandLineFiles(const QStringList& arguments, const QString& workingFolder)
{
    QStringList files;
    const QDir base(workingFolder);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.isEmpty() || (i == 1 && argument == QStringLiteral("--")))
            continue;
        // Not cleaned: "dir/../x" through a symbolic link names another file than "x".
        files.append(QDir::isAbsolutePath(argument) ? argument : base.filePath(argument));
    }
    return files;
}
