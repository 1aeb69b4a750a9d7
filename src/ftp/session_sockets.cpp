#include "ftp/session_sockets.h"

#include "ftp/connect_countdown.h"
#include "ftp/ftp_sockets.h"

void SetSessionSocketsBlocking()
{
    Socket1().SetBlocking(true);
    Socket2().SetBlocking(true);
}

void ShutDownSessionSockets()
{
    Socket1().Cancel();
    Socket2().Cancel();
    Socket2().Disconnect();
    Socket1().Disconnect();
}

void DisconnectSessionSockets()
{
    Socket1().Disconnect();
    Socket2().Disconnect();
    // Every end of a session comes here: the countdown of a connect must not go on waking an idle
    // program.
    StopConnectCountdown();
}
