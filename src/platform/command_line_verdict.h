#pragma once

#include <QString>
#include <QStringList>

// What a start makes of its arguments before it opens any window or hands anything over: go on, or
// print a text and end with a status.
struct CommandLineVerdict
{
    bool run = true;
    int exitStatus = 0;
    QString standardOutput;
    QString standardError;
};

// --help and --version answer on standard output with status 0. Any other argument that begins with
// '-' (before a first "--") and any named file that does not exist are refused on standard error with
// status 2. Otherwise the start runs. workingFolder resolves relative names as CommandLineFiles does.
CommandLineVerdict JudgeCommandLine(const QStringList& arguments, const QString& workingFolder);

// False when no platform is named and neither an X nor a Wayland display is: Qt would abort then.
bool DisplayNamed();

// Said on standard error (status 1) by a start that finds no display.
QString NoDisplayText();
