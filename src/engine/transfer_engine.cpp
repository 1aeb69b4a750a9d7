#include "engine/transfer_engine.h"

#include "engine/coming_files.h"
#include "engine/folder_entry.h"
#include "engine/ftp_reconnectable.h"
#include "engine/reconnecting_target.h"
#include "engine/remote_path.h"
#include "engine/session.h"
#include "engine/several_connections.h"
#include "engine/sftp_reconnectable.h"
#include "engine/skipped_files_summary.h"
#include "engine/start_session.h"
#include "engine/transfer_failure.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "text/digit_grouping.h"
#include "text/overall_progress_text.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>

namespace {

QString UploadedNoticeText(qint64 files, const QString& host)
{
    if (files == 1)
        return QStringLiteral("1 file uploaded to ") + host;
    return QString::number(files) + QStringLiteral(" files uploaded to ") + host;
}

void CloseSession(UploadTarget& target)
{
    target.Events().StatusChanged(QStringLiteral("Disconnecting From Server"), StatusPaint::AtNextFrame);
    target.Close();
    target.Events().SessionStopped();
}

// One entry of the upload list, mirrored below the start directory: a folder becomes its remote
// directory (MirrorFolderEntry), a file is stored in its remote folder, which is made first when the
// probe misses it. The entry is used whole, as it was dropped: a name may begin or end with a blank.
//
// False when the file's upload found the session's token cancelled: nothing more is to start.
bool ProcessEntry(UploadTarget& target, SessionRecord& record, const QString& localPath, qint64 listedBytes,
                  const QString& base)
{
    if (IsFolderEntry(localPath)) {
        MirrorFolderEntry(target, record, localPath, listedBytes, base);
        return true;
    }
    const RemoteFileTarget remote = RemoteFileTargetFor(base, localPath);
    if (target.UnusableNameNote(remote.directory).isEmpty() && !target.FolderExists(remote.directory))
        target.EnsureFolder(remote.directory);
    return target.UploadFile(localPath, remote.filePath, listedBytes).result != FileOutcome::Result::SessionEnded;
}

// The status window's summary: "Disconnecting From Server" would be overwritten before anything is
// painted, so only the text that shows goes out.
SessionSummary SummaryOf(const SessionRecord& record, const QString& host, qint64 transferMs)
{
    const qint64 stored = record.UploadedFileCount;
    SessionSummary summary;
    if (stored == 1) {
        summary.minimisedCaption = QStringLiteral("1 File Was Uploaded");
        summary.statusText = QStringLiteral("1 File Was Uploaded.");
    } else {
        summary.minimisedCaption = QStringLiteral("Transfer Complete");
        summary.statusText = QString::number(stored) + QStringLiteral(" Files Were Uploaded.");
    }
    summary.currentFileText = QStringLiteral("All Files Complete");
    summary.bytesNowText = GroupedDigits(record.UploadedByteTotal) + QStringLiteral(" Bytes Total");
    summary.overallText = SessionTotalText(stored, record.UploadedByteTotal, transferMs);
    summary.desktopText = UploadedNoticeText(stored, host);
    summary.skippedText = SkippedFilesLine(record);
    return summary;
}

// How long the user-interface thread waits for a cancelled worker before it says so: an interrupted
// wait ends at once, so this is only a guard against a fault of the program.
constexpr int kCancelledWorkerGraceMs = 5000;

enum class WorkerEnd
{
    Returned, // the summary is out
    Unwound, // a teardown, an abort or the exit
};

// A failure that escaped the transfer's steps ends the session as a teardown does, with a message that
// says what happened. When the session was already cancelled (an abort, the exit), the interrupted
// step's failure is dropped: whoever cancelled it has shown its end.
WorkerEnd RunCaught(Session& session, const UploadList& uploadList)
{
    if (RunEndingFailures(session.Target(), [&] { RunTransfer(session, uploadList); }))
        return WorkerEnd::Returned;
    return WorkerEnd::Unwound;
}

// The worker's whole life: the transfer under the session's abandon flag, both connections closed on
// the thread they live on, and the connections handed back to the user-interface thread.
WorkerEnd RunWorker(Session& session, const UploadList& uploadList, QThread* userInterface)
{
    WorkerEnd end = WorkerEnd::Unwound;
    {
        const ThreadAbandonFlag abandon(session.AbandonFlag());
        end = RunCaught(session, uploadList);
    }
    session.Target().Close();
    session.Client().MoveToThread(userInterface);
    return end;
}

// Waits for the worker on the user-interface thread, which runs its event loop meanwhile. An unwind
// asked for there (Abort, the exit) cancels the session, waits for the worker to end and goes on.
void WaitForWorker(Session& session, QThread& worker, const std::atomic<bool>& finished)
{
    try {
        while (!finished.load()) {
            if (WaitUntil([&] { return finished.load(); }, 0, &finished) == WaitOutcome::Unwound)
                break; // inside an event handler: nothing may run here, so the worker is waited for below
        }
    } catch (const SessionUnwind&) {
        session.Cancel().Cancel();
        if (!worker.wait(QDeadlineTimer(kCancelledWorkerGraceMs)))
            qCritical("A cancelled session's worker did not end in time; waiting on for it.");
        worker.wait();
        session.SetTransferRunning(false);
        throw;
    }
    worker.wait();
    session.SetTransferRunning(false);
}

} // namespace

void RunTransfer(Session& session, const UploadList& uploadList)
{
    // A connection made again logs in as the first did: settled once the first has logged in.
    FtpReconnectable ftpSide(session.Client());
    std::optional<SftpReconnectable> sftpSide;
    if (SftpUploadTarget* sftp = session.SftpTarget())
        sftpSide.emplace(*sftp, session.Record(), session.Config(), session.Cancel());
    ReconnectableConnection& side = sftpSide ? static_cast<ReconnectableConnection&>(*sftpSide) : ftpSide;
    ReconnectingTarget target(session.Target(), side, session.FirstConnectionEvents(), [&session] {
        session.TakeConfig(SettledConnectionConfig(session.Config(), session.Client()));
    });
    SessionRecord& record = session.Record();
    const int connections = ConnectionsFor(session.Config(), uploadList);
    if (connections > 1)
        PrepareSeveralConnections(session, connections);
    const LogInOutcome login = ConnectAndLogIn(session);
    if (login.result != LogInOutcome::Result::LoggedIn) {
        target.Log(login.notConnectedLogLine);
        target.TearDown({QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and "
                                        "make sure you have a good network connection!"),
                         true, TearDownCause{login.notConnectedReason, {}, {}, {}}});
        return;
    }

    target.PrepareSession();
    if (connections > 1)
        session.Client().dataConnections.typeOnlyOnChange = true;
    // The summary's time: from the first entry to the last one's end.
    QElapsedTimer transferClock;
    transferClock.start();

    const QString base = RemoteBase(session.Config().startDirectory);
    if (connections > 1) {
        SendOverSeveralConnections(session, target, uploadList, base);
    } else {
        // One connection sends the list in order, so it may ask about the next files of a folder ahead.
        qsizetype k = 1;
        RemoteFileProbes& probes = session.Client().probes;
        probes.comingFiles = [&](int most) { return ComingFilesAfter(uploadList, k, base, most); };
        const auto forget = qScopeGuard([&probes] { probes.comingFiles = nullptr; });
        for (; k <= uploadList.EntryCount(); ++k) {
            // Whoever cancelled the session has shown its end.
            if (!ProcessEntry(target, record, uploadList.Entry(k), uploadList.EntryBytes(k), base))
                throw SessionUnwind{};
        }
    }

    const qint64 transferMs = transferClock.elapsed();
    target.LogOff();
    CloseSession(target);
    if (record.UploadedFileCount == 0 && !EndsWithSummaryWithoutStores(record)) {
        target.TearDown({QStringLiteral("No files were transferred!")});
        return;
    }
    target.Events().SessionSummarised(SummaryOf(record, session.Config().host.trimmed(), transferMs));
}

void RunTransferOnWorker(Session& session, const UploadList& uploadList)
{
    std::atomic<bool> finished{false};
    WorkerEnd end = WorkerEnd::Unwound;
    QThread* const userInterface = QThread::currentThread();
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        end = RunWorker(session, uploadList, userInterface);
        finished = true;
        WakeWaits(&finished);
    }));
    worker->setObjectName(QStringLiteral("Session"));
    session.Client().MoveToThread(worker.get());
    session.SetTransferRunning(true);
    worker->start();
    WaitForWorker(session, *worker, finished);
    if (end == WorkerEnd::Unwound)
        throw SessionUnwind{};
}
