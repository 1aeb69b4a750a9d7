#pragma once

#include <QString>
#include <stdexcept>

// Raised by a read on a socket that fails, times out, is cancelled or finds the connection closed. The
// other socket operations report failure by their result (Connect, Listen, Send) and never raise it.
class SocketError : public std::runtime_error
{
public:
    explicit SocketError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message(message)
    {
    }

    const QString& Message() const { return message; }

private:
    QString message;
};
