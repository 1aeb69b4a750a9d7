#include "ftp/connect_countdown.h"

#include "ftp/ftp_sockets.h"
#include "ftp/session_state.h"
#include "ftp/status_view.h"

#include <limits>

void CountDownConnectTimeout()
{
    if (!Socket1().Busy())
        return;
    if (SessionState.ConnectSecondsLeft > std::numeric_limits<int>::min())
        --SessionState.ConnectSecondsLeft;
    SetStatusText(ConnectCountdownText(SessionState.ConnectSecondsLeft));
}

void StopConnectCountdown()
{
    Socket1().SetTimerInterval(0);
}

QString ConnectCountdownText(int seconds)
{
    return QStringLiteral("Connecting - Timeout in ") + QString::number(seconds) + QStringLiteral(" seconds");
}
