#include "engine/session.h"

#include "engine/partial_file_text.h"
#include "platform/wait.h"

Session::Session(SessionEvents& events, SessionRequests& requests, SessionStartWindows& start)
    : events(events)
    , requests(requests)
    , start(start)
    , firstEvents(events)
    , group(record, events, cancel)
    , client(record, config, firstEvents, requests, cancel)
    , target(client)
    , interruptOnCancel(cancel.OnCancel([this] {
        abandoned = true;
        client.InterruptConnections();
        if (sftpTarget)
            sftpTarget->Interrupt();
        WakeAllWaits();
    }))
{
    firstEvents.KeepFilesOnTheWireIn(group);
}

void Session::TakeConfig(const SessionConfig& taken)
{
    config = taken;
    if (config.protocol == ConnectionProtocol::Sftp && !sftpTarget)
        sftpTarget = std::make_unique<SftpUploadTarget>(record, config, firstEvents, requests, cancel);
    configTaken = true;
}

// The log lines go straight to the windows: the client's poster and record are the worker's.
void Session::AbortConnections()
{
    if (!transferRunning) {
        client.AbortConnections();
        return;
    }
    events.LogLine(QStringLiteral("Transfer aborted"));
    cancel.Cancel();
    events.LogLine(QStringLiteral("Connection terminated"));
}

void Session::ShutDownConnections()
{
    if (transferRunning)
        cancel.Cancel();
    else
        client.ShutDownConnections();
}

void Session::CloseConnections()
{
    if (transferRunning)
        cancel.Cancel();
    else
        client.CloseConnections();
}

QStringList Session::FilesLeftPartial() const
{
    QStringList lines;
    for (const FileOnTheWire& file : group.FilesBeingSent())
        lines << PartialFileText(file);
    return lines;
}
