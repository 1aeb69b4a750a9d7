#pragma once

#include <QString>
#include <QStringList>

// The files named on the command line (the arguments after the program's name), in their order, made
// absolute against workingFolder, since the running program that may take them has a working folder of
// its own, and cleaned by their text (CleanLocalPath). Each is otherwise taken whole, blanks included;
// an empty argument names nothing and is passed over. A first "--" is passed over, so names beginning
// with '-' can follow it.
QStringList CommandLineFiles(const QStringList& arguments, const QString& workingFolder);
