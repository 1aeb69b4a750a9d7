#pragma once

#include <QByteArray>
#include <QString>

// The settings file's bytes as they are on disk; empty when it cannot be read.
QByteArray ReadRawFile(const QString& path);

// Replaces the file's bytes, creating its folder as needed.
void WriteRawFile(const QString& path, const QByteArray& bytes);

// Puts a password key file of these bytes in place, private to its owner as the program makes one
// (folder 0700, file 0600), so that only its contents are wrong.
void WriteKeyFile(const QByteArray& bytes);
