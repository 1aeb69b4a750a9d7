#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// Reads one connection's message as its bytes come: each byte is looked at once and each path decoded
// once, however small the pieces, so a message that arrives in many pieces costs what one piece does.
class HandoverReader
{
public:
    // Takes the next bytes received. Once Refused or Complete, that is the answer for good, and a byte
    // after a complete message refuses it.
    HandoverDecode Feed(QByteArrayView bytes);
    // The paths, in order, once Feed has said Complete.
    const QStringList& Paths() const { return paths; }

private:
    enum class Field
    {
        Magic,
        Count,
        Length,
        Path,
    };
    qsizetype Needed() const;
    HandoverDecode TakeField();

    Field field = Field::Magic;
    QByteArray pending; // the bytes of the field being read
    qsizetype received = 0;
    quint32 pathsLeft = 0;
    quint32 pathLength = 0;
    QStringList paths;
    HandoverDecode state = HandoverDecode::Incomplete;
};

// Reads the bytes received so far on one connection, as one piece.
HandoverDecode DecodeHandover(const QByteArray& received, QStringList& paths);
