#include "ftp/log_in.h"

#include "ftp/control_channel.h"
#include "ftp/dialogue_log_pause.h"
#include "ftp/ftp_client.h"
#include "ftp/tear_down_session.h"
#include "ftp/tls_negotiation.h"

namespace {
constexpr int kGreetingCode = 220;
constexpr int kPasswordNeededCode = 331;
constexpr int kLoggedInCode = 230;

int ReadCode(FtpClient& client)
{
    QString text;
    return ReadReply(client, text);
}

// A 421 to USER or PASS is the server turning the login away (too many users, this address banned),
// not a wrong password: the user is told what it said.
int ReadLoginReply(FtpClient& client)
{
    try {
        return ReadCode(client);
    } catch (const ServerClosingError& closing) {
        TearDownSessionBecause(client,
                               QStringLiteral("The server refused the login and closed the connection:\r\n\r\n")
                                   + ShownReplyLine(closing.ReplyText()),
                               closing.Reason());
        return 0;
    }
}

// Reads further replies while more data waits and the last code was code; returns the last code.
int DrainWhileReadable(FtpClient& client, int code, int drained)
{
    while (client.Control().Readable() && code == drained)
        code = ReadCode(client);
    return code;
}
} // namespace

bool LogIn(FtpClient& client, const QString& userName, const QString& password)
{
    client.Events().StatusChanged(QStringLiteral("Logging In To Server"), StatusPaint::AtNextFrame);

    // Greeting lines that came after the one the connect read (several 220 lines, or the rest of a
    // multi-line greeting) would otherwise be taken as the answer to USER.
    int code = 0;
    if (client.Control().Readable())
        code = DrainWhileReadable(client, ReadCode(client), kGreetingCode);

    if (!NegotiateTls(client))
        return false;

    if (!SendCommand(client, QStringLiteral("USER ") + userName))
        return false;
    code = ReadLoginReply(client);

    if (code == kPasswordNeededCode) {
        {
            // Neither the PASS line nor a note of it goes into the log.
            const DialogueLogPause quiet(client.LogDialogue());
            if (!SendCommand(client, QStringLiteral("PASS ") + password))
                return false;
        }
        code = ReadLoginReply(client);
    }

    code = DrainWhileReadable(client, code, kLoggedInCode);
    if (code == kLoggedInCode)
        return ProtectDataConnections(client);
    // The server's reply line says which: a wrong password, an unknown user, a closed account.
    TearDownSessionBecause(client, QStringLiteral("Invalid Username or Password!"), client.lastReplyLine);
    return false;
}
