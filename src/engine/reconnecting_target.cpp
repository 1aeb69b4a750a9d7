#include "engine/reconnecting_target.h"

#include "engine/connection_events.h"
#include "engine/continue_cut_file.h"
#include "engine/reconnectable_connection.h"
#include "ftp/socket_error.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "session/cancel_token.h"
#include "session/session_config.h"

#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <climits>

namespace {

constexpr int kAttempts = 3;

QString ReconnectingText(const QString& reason, int attempt)
{
    return QStringLiteral("Connection lost (%1). Reconnecting (%2 of %3)...").arg(reason).arg(attempt).arg(kAttempts);
}

// 1, 2 and then 4 units.
int PauseMs(int unitMs, int attempt)
{
    return static_cast<int>(std::min<qint64>(static_cast<qint64>(unitMs) << (attempt - 1), INT_MAX));
}

} // namespace

ReconnectingTarget::ReconnectingTarget(UploadTarget& connection, ReconnectableConnection& side,
                                       ConnectionEvents& events, std::function<void()> settle)
    : connection(connection)
    , side(side)
    , events(events)
    , settle(std::move(settle))
{
}

bool ReconnectingTarget::Enabled() const
{
    return side.Config().reconnect;
}

template <typename Step> auto ReconnectingTarget::Run(Step step) -> decltype(step())
{
    if (!Enabled())
        return step();
    while (true) {
        std::optional<ConnectionLoss> loss;
        try {
            auto result = step();
            attempts = 0;
            return result;
        } catch (const SocketError& error) {
            if (side.Cancel().IsCancelled() || InsideEventHandler())
                throw;
            loss = side.LossOf(error);
            if (!loss)
                throw;
        }
        ConnectAgain(*loss);
    }
}

void ReconnectingTarget::ConnectAgain(const ConnectionLoss& loss)
{
    connection.Close();
    side.KeepLearnt();
    while (attempts < kAttempts) {
        ++attempts;
        const QString text = ReconnectingText(loss.reason, attempts);
        connection.Log(text);
        connection.Events().StatusChanged(text, StatusPaint::AtNextFrame);
        Pause(PauseMs(side.Config().reconnectPauseUnitMs, attempts));
        if (AttemptConnect()) {
            // What the session learnt of the server holds for the new connection too.
            side.GiveBackLearnt();
            return;
        }
        connection.Close();
    }
    // The loss ended it: the server is named, with the loss's own words when the message has not said them.
    connection.TearDown(
        {loss.message, true, TearDownCause{loss.reason == loss.message ? QString() : loss.reason, {}, {}, {}}});
}

// A refused login or a failure while connecting again is a failed attempt, not the session's end: its
// teardown stays quiet meanwhile.
bool ReconnectingTarget::AttemptConnect()
{
    std::function<bool()>& mayEnd = side.MayEndSession();
    const std::function<bool()> mayEndSession = mayEnd;
    mayEnd = [] { return false; };
    const auto restore = qScopeGuard([&] { mayEnd = mayEndSession; });
    try {
        if (connection.ConnectAndLogIn().result != LogInOutcome::Result::LoggedIn)
            return false;
        connection.PrepareSession();
        return true;
    } catch (const SessionUnwind&) {
        if (side.Cancel().IsCancelled())
            throw;
    } catch (const SocketError&) {
        if (side.Cancel().IsCancelled())
            throw;
    }
    return false;
}

// Abort ends the pause at once: the token wakes it, and the session unwinds.
void ReconnectingTarget::Pause(int pauseMs)
{
    std::atomic<bool> cancelled{false};
    const CancelToken::Registration wake = side.Cancel().OnCancel([&cancelled] {
        cancelled = true;
        WakeWaits(&cancelled);
    });
    WaitUntil([&cancelled] { return cancelled.load(); }, pauseMs, &cancelled);
    if (cancelled.load() || side.Cancel().IsCancelled())
        throw SessionUnwind{};
}

ProgressPoster& ReconnectingTarget::Events()
{
    return connection.Events();
}

void ReconnectingTarget::Log(const QString& text)
{
    connection.Log(text);
}

void ReconnectingTarget::NoteEntry(const QString& localPath, const QString& noteEnding)
{
    connection.NoteEntry(localPath, noteEnding);
}

LogInOutcome ReconnectingTarget::ConnectAndLogIn()
{
    return connection.ConnectAndLogIn();
}

void ReconnectingTarget::PrepareSession()
{
    connection.PrepareSession();
    if (Enabled() && settle)
        settle();
}

QString ReconnectingTarget::UnusableNameNote(const QString& remotePath) const
{
    return connection.UnusableNameNote(remotePath);
}

bool ReconnectingTarget::FolderExists(const QString& remotePath)
{
    return Run([&] { return connection.FolderExists(remotePath); });
}

void ReconnectingTarget::EnsureFolder(const QString& remotePath)
{
    Run([&] {
        connection.EnsureFolder(remotePath);
        return true;
    });
}

FileOutcome ReconnectingTarget::UploadFile(const QString& localPath, const QString& remotePath, qint64 listedBytes)
{
    if (!Enabled())
        return connection.UploadFile(localPath, remotePath, listedBytes);
    CutFile cut{localPath, remotePath, listedBytes, LocalFileStandingOf(localPath), {}};
    bool begun = false;
    return Run([&] {
        if (!begun) {
            begun = true;
            return connection.UploadFile(localPath, remotePath, listedBytes);
        }
        // Every loss comes after the file's start: what the connection last reached is the cut upload's.
        cut.reached = events.LastFileReached();
        return side.ContinueCut(connection, cut);
    });
}

std::optional<qint64> ReconnectingTarget::RemoteSize(const QString& remotePath)
{
    return Run([&] { return connection.RemoteSize(remotePath); });
}

void ReconnectingTarget::LogOff()
{
    connection.LogOff();
}

void ReconnectingTarget::Close()
{
    connection.Close();
}

void ReconnectingTarget::TearDown(const SessionTearDown& tearDown)
{
    connection.TearDown(tearDown);
}
