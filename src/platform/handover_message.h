#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

// What a second start of the program sends to the one already running: the files it was given, to be
// taken as one drop. "DVH1", the number of paths, then each path as its length in bytes and its UTF-8
// bytes; numbers are 4 bytes, most significant first. Every part is bounded, so a reader never holds
// more than kHandoverMaxMessageBytes for one connection.
inline constexpr int kHandoverMaxPaths = 16384;
inline constexpr int kHandoverMaxPathBytes = 4096;
inline constexpr qsizetype kHandoverMaxMessageBytes = 4 * 1024 * 1024;

// The message for paths; empty when they pass a limit or a path holds a NUL character.
QByteArray EncodeHandover(const QStringList& paths);

enum class HandoverDecode
{
    Incomplete, // a valid beginning: more bytes are needed
    Complete, // exactly one whole message, its paths given back
    Refused, // not a message of this format, or one over a limit
};

// Reads the bytes received so far on one connection.
HandoverDecode DecodeHandover(const QByteArray& received, QStringList& paths);
