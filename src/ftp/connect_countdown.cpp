#include "ftp/connect_countdown.h"

#include "ftp/ftp_client.h"

#include <limits>

void CountDownConnectTimeout(FtpClient& client)
{
    if (!client.Control().Busy())
        return;
    auto& secondsLeft = client.Record().ConnectSecondsLeft;
    if (secondsLeft > std::numeric_limits<int>::min())
        --secondsLeft;
    client.Events().ConnectCountdown(secondsLeft);
}

void StopConnectCountdown(FtpClient& client)
{
    client.Control().SetTimerInterval(0);
}

QString ConnectCountdownText(int seconds)
{
    return QStringLiteral("Connecting - Timeout in ") + QString::number(seconds) + QStringLiteral(" seconds");
}
