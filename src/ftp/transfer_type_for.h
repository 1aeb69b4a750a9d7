#pragma once

#include <QString>

// The transfer types TransferTypeFor chooses between.
enum TransferType : int
{
    kAsciiTransfer = 0,
    kBinaryTransfer = 1,
};

// The Auto mode's choice for one local path (blanks already trimmed): ASCII when the path's extension
// is on the session's "ASCII Extensions" list (asciiExtensions, as stored), binary otherwise.
int TransferTypeFor(const QString& localPath, const QString& asciiExtensions);

// Everything after the last "." of the path, wherever that "." lies (also in a folder name); empty
// without one.
QString PathExtension(const QString& localPath);

// The choice itself, against a list in its stored form ("/txt/sh/..."), compared without regard to case.
int TransferTypeForExtensions(const QString& localPath, const QString& storedList);
