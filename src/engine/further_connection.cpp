#include "engine/further_connection.h"

#include "engine/connection_events.h"
#include "engine/connection_group.h"
#include "engine/further_connection_target.h"
#include "engine/session.h"
#include "engine/transfer_failure.h"
#include "platform/unwind.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

constexpr int kStartPollMs = 5;

// False when the session was cancelled before the start came.
bool WaitForStart(const Session& session, std::chrono::milliseconds delay)
{
    const QDeadlineTimer start(delay);
    while (!start.hasExpired()) {
        if (session.AbandonFlag().load())
            return false;
        QThread::msleep(kStartPollMs);
    }
    return !session.AbandonFlag().load();
}

// Until the first connection has queued every file (it makes the folders meanwhile); false when the
// session ended first.
bool WaitForQueue(const Session& session, const ConnectionGroup& group)
{
    while (!group.Queued()) {
        if (session.AbandonFlag().load() || group.SessionEnded())
            return false;
        QThread::msleep(1);
    }
    return true;
}

// Any failure of the set-up gives the connection up: its teardowns are quiet until it is set up.
bool SetUp(UploadTarget& target)
{
    try {
        if (target.ConnectAndLogIn().result != LogInOutcome::Result::LoggedIn)
            return false;
        target.PrepareSession();
        return true;
    } catch (...) {
        return false;
    }
}

bool SendQueuedFile(UploadTarget& target, ConnectionGroup& group, ConnectionEvents& events, const QueuedFile& file)
{
    const QString& folder = file.remoteDirectory;
    if (target.UnusableNameNote(folder).isEmpty() && !group.IsKnownFolder(folder)) {
        if (!target.FolderExists(folder))
            target.EnsureFolder(folder);
        group.AddKnownFolder(folder);
    }
    events.SetFile(file.remotePath);
    return target.UploadFile(file.localPath, file.remotePath, file.listedBytes).result
        != FileOutcome::Result::SessionEnded;
}

} // namespace

void SendQueuedFiles(UploadTarget& target, ConnectionGroup& group, ConnectionEvents& events)
{
    while (const std::optional<QueuedFile> file = group.Take()) {
        // Whoever cancelled the session has shown its end.
        if (!SendQueuedFile(target, group, events, *file))
            throw SessionUnwind{};
    }
}

void RunFurtherConnection(Session& session, const FurtherConnectionPlan& plan)
{
    const ThreadAbandonFlag abandon(session.AbandonFlag());
    ConnectionGroup& group = session.Group();
    if (!WaitForStart(session, plan.startDelay))
        return;
    if (!group.Allowed(plan.number))
        return;
    if (group.Empty()) {
        group.NotNeeded();
        return;
    }

    ConnectionEvents events(session.Windows());
    events.JoinGroup(group, plan.number - 1);
    events.QuietUntilFirstFile();
    bool setUp = false;
    const std::unique_ptr<FurtherConnectionTarget> connection
        = MakeFurtherConnectionTarget(session, plan.config, events, QStringLiteral("[%1] ").arg(plan.number),
                                      [&setUp, &group] { return setUp && group.ClaimSessionEnd(); });
    UploadTarget& target = connection->Target();
    const CancelToken::Registration interrupt = session.Cancel().OnCancel([&connection] { connection->Interrupt(); });

    if (!SetUp(target)) {
        target.Close();
        if (!session.Cancel().IsCancelled())
            group.GiveUpConnection(plan.number, connection->LastReplyCode());
        return;
    }
    setUp = true;
    connection->SetUp();
    if (!WaitForQueue(session, group)) {
        target.Close();
        return;
    }
    if (!RunEndingFailures(target, [&] { SendQueuedFiles(target, group, events); })) {
        group.EndAll();
        target.Close();
        return;
    }
    target.LogOff();
    target.Close();
}
