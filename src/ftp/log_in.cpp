#include "ftp/log_in.h"

#include "ftp/control_channel.h"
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
    code = ReadCode();

    if (code == kPasswordNeededCode) {
        // Neither the PASS line nor a note of it goes into the log.
        SessionState.LogDialogue = false;
        if (!SendCommand(QStringLiteral("PASS ") + password))
            return false;
        SessionState.LogDialogue = true;
        code = ReadCode();
    }

    code = DrainWhileReadable(code, kLoggedInCode);
    if (code == kLoggedInCode)
        return ProtectDataConnections();
    TearDownSession(QStringLiteral("Invalid Username or Password!"));
    return false;
}
