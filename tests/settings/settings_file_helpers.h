#pragma once

#include <QByteArray>
#include <QString>

// The settings file's bytes as they are on disk; empty when it cannot be read.
QByteArray ReadRawFile(const QString& path);

// Replaces the file's bytes, creating its folder as needed.
void WriteRawFile(const QString& path, const QByteArray& bytes);
