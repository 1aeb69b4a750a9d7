#include "platform/command_line_files.h"

#include "platform/clean_local_path.h"

QStringList CommandLineFiles(const QStringList& arguments, const QString& workingFolder)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.isEmpty() || (i == 1 && argument == QStringLiteral("--")))
            continue;
        files.append(CleanLocalPath(argument, workingFolder));
    }
    return files;
}
