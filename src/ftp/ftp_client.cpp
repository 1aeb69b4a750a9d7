#include "ftp/ftp_client.h"

#include "ftp/connect_countdown.h"

FtpClient::FtpClient(SessionRecord& record, const SessionConfig& config)
    : record(record)
    , config(config)
{
    control.setObjectName(QStringLiteral("Control"));
    data.setObjectName(QStringLiteral("Data"));
    data.SetControlConnection(&control);
    data.SetCleanEndOnlyByFinish(true);
    QObject::connect(&control, &SocketControl::Timer, &control, [this] { CountDownConnectTimeout(*this); });
}

void FtpClient::CloseConnections()
{
    control.Disconnect();
    data.Disconnect();
    StopConnectCountdown(*this);
}

void FtpClient::ShutDownConnections()
{
    control.Cancel();
    data.Cancel();
    data.Disconnect();
    control.Disconnect();
}

void FtpClient::AbortConnections()
{
    Log(QStringLiteral("Transfer aborted"));
    control.WriteAbortSequence();
    data.WriteAbortSequence();
    Log(QStringLiteral("Connection terminated"));
}
