#pragma once

#include <QString>
#include <QStringList>

// The web addresses of the files a session stored, one per file in the order given: the web address of
// the start directory joined with each file's remote path below the start directory, each piece of
// that path percent-encoded (blanks, "#", "?" and letters beyond ASCII included). Empty when the web
// address is blank.
QStringList UploadedFileLinks(const QString& webAddress, const QString& startDirectory,
                              const QStringList& storedLocalPaths);
