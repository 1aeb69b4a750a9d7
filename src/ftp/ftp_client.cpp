#include "ftp/ftp_client.h"

#include "ftp/connect_countdown.h"
#include "ftp/upload_texts.h"

FtpClient::FtpClient(SessionRecord& record, const SessionConfig& config, SessionEvents& events,
                     SessionRequests& requests, const CancelToken& cancel)
    : record(record)
    , config(config)
    , events(events)
    , requests(requests)
    , cancel(cancel)
    , logDialogue(&record.LogDialogue)
{
    control.setObjectName(QStringLiteral("Control"));
    data.setObjectName(QStringLiteral("Data"));
    data.SetControlConnection(&control);
    data.SetCleanEndOnlyByFinish(true);
    countdown = QObject::connect(&control, &SocketControl::Timer, &control, [this] { CountDownConnectTimeout(*this); });
}

void FtpClient::BecomeFurtherConnection()
{
    logDialogue = &ownLogDialogue;
    QObject::disconnect(countdown);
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

void FtpClient::InterruptConnections()
{
    control.Interrupt();
    data.Interrupt();
}

void FtpClient::MoveToThread(QThread* thread)
{
    control.MoveToThread(thread);
    data.MoveToThread(thread);
}

void FtpClient::Log(const QString& text)
{
    if (logMark.isEmpty()) {
        record.AppendLogLine(text);
        events.LogLine(text);
        return;
    }
    const QString marked = logMark + text;
    record.AppendLogLine(marked);
    events.LogLine(marked);
}

void FtpClient::NoteEntry(const QString& localPath, const QString& ending)
{
    AppendFileNote(record, localPath, ending);
    events.EntryNoted(localPath, ending);
}

void FtpClient::EndFile(const QString& localPath, bool stored, const QString& noteEnding)
{
    if (!noteEnding.isEmpty())
        AppendFileNote(record, localPath, noteEnding);
    lastFileEnd = {localPath, stored, noteEnding};
    events.FileEnded(lastFileEnd);
}

void FtpClient::ShowBlockProgress(const FileProgress& progress)
{
    events.FileProgressed(progress);
}
