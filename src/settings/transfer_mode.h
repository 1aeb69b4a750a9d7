#pragma once

#include <QString>

// How the files of a profile are sent. The numbers are the codes kept under "binarycheck".
enum class TransferMode
{
    Binary = 1,
    ASCII = 2,
    Auto = 3,
};

// Reads the stored code by its leading number: 1 is Binary, 2 is ASCII, anything else (3, 0, text
// without a number, a missing key read as "3") is Auto.
TransferMode ReadTransferMode(const QString& stored);

// The code to store: exactly one of "1", "2" or "3".
QString TransferModeCode(TransferMode mode);
