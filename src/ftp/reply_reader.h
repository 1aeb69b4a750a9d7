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
// its last line has been read. tooLong: the reply in progress has passed a bound; nothing more of it
// will come, and the connection cannot be read in step again.
struct ReplyProgress
{
    QStringList linesToLog;
    std::optional<FtpReply> reply;
    QString replyLine; // the reply's last line as received, with its CR LF; set with reply
    bool tooLong = false;
};

// Splits the bytes of a control connection into reply lines and applies the multi-line rule. It is fed
// whatever the connection delivered and never waits, so the rules can be tested on any split of the
// bytes. Lines end in CR LF; a bare LF is taken as a line end too, and every line is handed on ending
// in CR LF. Bytes are UTF-8.
//
// A multi-line reply ends at the first later line that begins with the same code followed by a blank
// (or that is the code alone); every other line, "230-..." included, is an inner line (RFC 959).
class ReplyReader
{
public:
    // The bounds of one reply, as received (line ends included): a peer cannot make the reader hold an
    // endless reply.
    static constexpr int kMaxReplyLines = 1000;
    static constexpr qsizetype kMaxReplyBytes = 64 * 1024;
    // Of a reply with more lines, the first ones are handed on to the log at once; the rest only when
    // the reply is complete, so the log of a reply that turns out too long keeps just these.
    static constexpr int kLoggedAtOnceLines = 200;

    void Feed(QByteArrayView bytes);

    // Reads on through the complete lines fed so far, for the reply in progress, and stops after its
    // last line: the bytes after it stay for the next reply. The closing line of a multi-line reply is
    // not handed on to the log.
    ReplyProgress Next();

    // The connection has ended: a last line that came without its line end is taken as it stands, so a
    // server that sends "221 Goodbye" and closes at once is still heard. True when that left a line
    // for Next to read.
    bool EndOfInput();

    // Bytes or lines are held that no reply has taken yet.
    bool HasBufferedInput() const;

    // Some of the reply in progress has come: a line of it, or bytes of its first line.
    bool ReplyBegun() const { return replyLines > 0 || !pending.isEmpty(); }

    void Clear();

private:
    // The line that ends at end (the index of its LF in pending), none when end is negative.
    std::optional<QString> TakeLine(qsizetype end);
    void StartReply();

    QByteArray pending;
    // The first three characters of a multi-line reply's first line while that reply is read; empty
    // between replies.
    QString multiLineCodeText;
    // The reply in progress: its lines and bytes so far, and its lines past those logged at once.
    int replyLines = 0;
    qsizetype replyBytes = 0;
    QStringList heldLines;
    bool tooLong = false;
};

// The reply code of a line: the number its first three characters begin with, 0 when they do not.
int ReplyCodeOf(const QString& line);

// The reply text of a line: what follows its first blank, up to and with its CR LF; the whole line when
// it has no blank.
QString ReplyTextOf(const QString& line);
