#include "ftp/log_in.h"

#include "ftp/control_channel.h"
#include "ftp/dialogue_log_pause.h"
#include "ftp/ftp_sockets.h"
#include "ftp/session_state.h"
#include "ftp/status_view.h"
#include "ftp/tear_down_session.h"
#include "ftp/tls_negotiation.h"

namespace {
constexpr int kGreetingCode = 220;
constexpr int kPasswordNeededCode = 331;
constexpr int kLoggedInCode = 230;

int ReadCode()
{
    QString text;
    return ReadReply(text);
}

// What the server said, for the error window: its control characters dropped.
QString ShownReplyText(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (c.isPrint())
            shown += c;
    }
    return shown.trimmed();
}

// A 421 to USER or PASS is the server turning the login away (too many users, this address banned),
// not a wrong password: the user is told what it said.
int ReadLoginReply()
{
    try {
        return ReadCode();
    } catch (const ServerClosingError& closing) {
        TearDownSession(QStringLiteral("The server refused the login and closed the connection:\r\n\r\n")
                        + ShownReplyText(closing.ReplyText()));
        return 0;
    }
}

// Reads further replies while more data waits and the last code was code; returns the last code.
int DrainWhileReadable(int code, int drained)
{
    while (Socket1().Readable() && code == drained)
        code = ReadCode();
    return code;
}
} // namespace

bool LogIn(const QString& userName, const QString& password)
{
    SetStatusText(QStringLiteral("Logging In To Server"));

    // Greeting lines that came after the one the connect read (several 220 lines, or the rest of a
    // multi-line greeting) would otherwise be taken as the answer to USER.
    int code = 0;
    if (Socket1().Readable())
        code = DrainWhileReadable(ReadCode(), kGreetingCode);

    if (!NegotiateTls())
        return false;

    if (!SendCommand(QStringLiteral("USER ") + userName))
        return false;
    code = ReadLoginReply();

    if (code == kPasswordNeededCode) {
        {
            // Neither the PASS line nor a note of it goes into the log.
            const DialogueLogPause quiet;
            if (!SendCommand(QStringLiteral("PASS ") + password))
                return false;
        }
        code = ReadLoginReply();
    }

    code = DrainWhileReadable(code, kLoggedInCode);
    if (code == kLoggedInCode)
        return ProtectDataConnections();
    TearDownSession(QStringLiteral("Invalid Username or Password!"));
    return false;
}
