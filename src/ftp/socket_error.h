#pragma once

#include <QString>
#include <stdexcept>

// Raised by a read on a socket that fails, times out, is cancelled or finds the connection closed. The
// other socket operations report failure by their result (Connect, Listen, Send) and never raise it.
//
// The message is what the error window says first; the reason, when there is one, what lies behind it
// (how long was waited, the server's reply line), shown on a line of its own.
class SocketError : public std::runtime_error
{
public:
    explicit SocketError(const QString& message, const QString& reason = QString())
        : std::runtime_error(message.toStdString())
        , message(message)
        , reason(reason)
    {
    }

    const QString& Message() const { return message; }
    const QString& Reason() const { return reason; }

private:
    QString message;
    QString reason;
};
