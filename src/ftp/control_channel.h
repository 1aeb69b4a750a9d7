#pragma once

#include "ftp/socket_error.h"

#include <QString>
#include <QStringList>

class FtpClient;

// The only way commands go out and replies come in, on the client's control connection. Both keep the
// session log while the client's LogDialogue() is true.

// What a failed read raises; ReadReply passes it on to its caller.
using ControlChannelError = SocketError;

// What ReadReply raises for a reply that broke its bounds: more than the reader's bounds of lines or
// bytes, or begun and not complete within the connection time-out. Unlike a server that never
// answers, such a server has spoken, so even at the greeting the user is told what it did.
class ReplyBoundsError : public ControlChannelError
{
public:
    using ControlChannelError::ControlChannelError;
};

// Sends the command followed by CR LF. False when it was not handed to the connection, and also for a
// command that holds CR, LF or NUL: those would let the text end the line early and slip a second
// command in, so such a command is not sent and only a note (never the text) goes into the log. The
// argument of PASS is never logged.
// When the server has closed the connection, it raises ControlChannelError as a read would (outside
// an event handler).
bool SendCommand(FtpClient& client, const QString& command);

// What ReadReply raises for a 421 reply: the server is closing the connection. Its message is that of a
// closed connection; ReplyText() is what the server said (the reply text without its line end).
class ServerClosingError : public ControlChannelError
{
public:
    ServerClosingError(const QString& message, const QString& replyText, const QString& replyLine)
        : ControlChannelError(message, replyLine)
        , replyText(replyText)
    {
    }

    const QString& ReplyText() const { return replyText; }

private:
    QString replyText;
};

// Reads one complete reply, a multi-line one to its closing line (the code and a blank): returns its
// code, and text receives what follows the first blank of its last line, CR LF included. The whole
// reply must come within the connection time-out, counted from when its command was sent (see
// SocketControl::StartReplyClock). Raises ControlChannelError when a read fails, times out or is
// cancelled, and raises ServerClosingError for a 421 reply (the server is closing the connection). Raises
// ReplyBoundsError with "The server sent a reply that is too long." or "The server stopped
// responding." for a reply that breaks its bounds. Inside an event handler, where nothing may throw,
// it reads nothing and returns 0 with an empty text.
int ReadReply(FtpClient& client, QString& text);

// ReadReply for a reply whose every line is wanted (FEAT): lines receives its first and inner lines,
// CR LF included. Logged and raised as ReadReply does.
int ReadWholeReply(FtpClient& client, QString& text, QStringList& lines);

// The log entry of one reply line (with its CR LF): the line without its line end, through
// KeepPrintable; leading blanks and blanks before the line end stay. A line that is shorter than two
// characters once blanks are trimmed at both ends gives an empty entry.
QString ReplyLineLogEntry(const QString& line);

// A reply line or text as the user is shown it in a window: without its line end and the other
// control characters, blanks at either end trimmed; letters outside ASCII and quotes stay.
QString ShownReplyLine(const QString& line);

// What the log shows for a command: the command itself, or "PASS ********" for a password.
QString CommandLogEntry(const QString& command);
