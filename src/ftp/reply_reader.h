#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// One complete reply: its code and the text of its last line after the first blank, CR LF included.
struct FtpReply
{
    int code = 0;
    QString text;
};

// What one step of reading brought: the reply lines that go into the log, in order, and the reply once
// its last line has been read.
struct ReplyProgress
{
    QStringList linesToLog;
    std::optional<FtpReply> reply;
};

// Splits the bytes of a control connection into reply lines and applies the multi-line rule. It is fed
// whatever the connection delivered and never waits, so the rules can be tested on any split of the
// bytes. Lines end in CR LF; a bare LF is taken as a line end too, and every line is handed on ending
// in CR LF. Bytes are UTF-8.
class ReplyReader
{
public:
    // A line keeps at most this many bytes before its line end; the rest of a longer line is dropped up
    // to its line end, so a peer cannot make the reader hold an endless line.
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;

    void Feed(QByteArrayView bytes);

    // Where a multi-line reply ends. FirstSameCode is the rule every reply is read by: the first later
    // line that begins with the same number, so inner lines written "211-..." end it early. FinalLine
    // is for a reply whose inner lines are needed whole (FEAT): the first later line that begins with
    // the same number followed by anything but "-".
    enum class MultiLineEnd
    {
        FirstSameCode,
        FinalLine,
    };

    // Reads on through the complete lines fed so far, for the reply in progress, and stops after its
    // last line: the bytes after it stay for the next reply.
    ReplyProgress Next(MultiLineEnd end = MultiLineEnd::FirstSameCode);

    // The connection has ended: a last line that came without its line end is taken as it stands, so a
    // server that sends "221 Goodbye" and closes at once is still heard. True when that left a line
    // for Next to read.
    bool EndOfInput();

    // Bytes or lines are held that no reply has taken yet.
    bool HasBufferedInput() const;

    void Clear();

private:
    std::optional<QString> TakeLine();

    QByteArray pending;
    QByteArray longLineHead;
    bool discardingLongLine = false;
    bool insideMultiLineReply = false;
    int multiLineCode = 0;
};

// The reply code of a line: the number its first three characters begin with, 0 when they do not.
int ReplyCodeOf(const QString& line);

// The reply text of a line: what follows its first blank, up to and with its CR LF; the whole line when
// it has no blank.
QString ReplyTextOf(const QString& line);
