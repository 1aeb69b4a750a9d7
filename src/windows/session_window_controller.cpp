#include "windows/session_window_controller.h"

#include "ftp/certificate_facts.h"
#include "ftp/connect_countdown.h"
#include "ftp/upload_texts.h"
#include "platform/process_state.h"
#include "session/tear_down_text.h"
#include "text/progress_text.h"
#include "windows/ftp_status.h"
#include "windows/uploaded_links_clipboard.h"

#include <QApplication>
#include <QDialog>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

FTPStatus* Status()
{
    return LoadedStatusWindow();
}

const QString* programSessionLog = nullptr;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { programSessionLog = nullptr; });

CertificateFacts FactsOf(const UntrustedCertificate& certificate)
{
    CertificateFacts facts;
    facts.fingerprint = certificate.fingerprint;
    facts.subject = certificate.subject;
    facts.issuer = certificate.issuer;
    facts.validFrom = certificate.validFrom;
    facts.validTo = certificate.validTo;
    facts.errors = certificate.errors;
    facts.host = certificate.host;
    facts.port = certificate.port;
    facts.profile = certificate.profile;
    return facts;
}

} // namespace

const QString& ProgramSessionLog()
{
    static const QString none;
    return programSessionLog ? *programSessionLog : none;
}

void SetProgramSessionLog(const QString* log)
{
    programSessionLog = log;
}

SessionWindowController::SessionWindowController(ProfileEditorView* editor)
    : editor_(editor)
{
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &SessionWindowController::DrainAtFrame);
}

SessionWindowController::~SessionWindowController() = default;

bool SessionWindowController::HasPending() const
{
    const std::lock_guard lock(mutex_);
    return !queued_.empty() || !keptProgress_.empty();
}

void SessionWindowController::ApplyPending()
{
    {
        const std::lock_guard lock(mutex_);
        QueueKeptProgressLocked();
    }
    Drain();
}

void SessionWindowController::StartSessionLog()
{
    Post([this] { record_.SessionLog.clear(); });
}

void SessionWindowController::QueueKeptProgressLocked()
{
    for (auto& [connection, progress] : keptProgress_)
        queued_.push_back([this, kept = std::move(progress)] { ShowProgress(kept); });
    keptProgress_.clear();
}

void SessionWindowController::Post(Step step)
{
    {
        const std::lock_guard lock(mutex_);
        QueueKeptProgressLocked();
        queued_.push_back(std::move(step));
        ScheduleDrainLocked();
    }
    // A session on this thread sees its call applied when it returns, as a direct call was; inside a
    // drain the running one takes it in turn.
    if (QThread::currentThread() == thread() && drains_ == 0)
        Drain();
}

void SessionWindowController::Ask(Step step)
{
    if (QThread::currentThread() != thread()) {
        Post(std::move(step));
        return;
    }
    // A session still running on this thread waits for the answer right here: what it sent before the
    // question shows first.
    {
        const std::lock_guard lock(mutex_);
        QueueKeptProgressLocked();
    }
    Drain();
    step();
}

void SessionWindowController::ScheduleDrainLocked()
{
    if (drainPosted_)
        return;
    drainPosted_ = true;
    QMetaObject::invokeMethod(this, &SessionWindowController::DrainAtFrame, Qt::QueuedConnection);
}

// A session of many small files sends a burst for every file: waking for each would paint the windows
// hundreds of times a second, on a core the transfer and the server need.
void SessionWindowController::DrainAtFrame()
{
    const FrameGate::Clock::time_point now = FrameGate::Clock::now();
    bool queued = false;
    {
        const std::lock_guard lock(mutex_);
        queued = !queued_.empty();
    }
    // A wake whose steps this thread applied already does not count: the next one is the burst's first.
    if (queued) {
        if (!lastDrain_.Due(now)) {
            DrainIn(lastDrain_.Remaining(now));
            return;
        }
        lastDrain_.Mark(now);
    }
    Drain();
}

void SessionWindowController::DrainIn(std::chrono::milliseconds wait)
{
    if (!frameTimer_.isActive() || frameTimer_.remainingTimeAsDuration() > wait)
        frameTimer_.start(wait);
}

// Applies what is queued, in order, then the kept progress of each connection whose frame has come. A
// question's modal window runs the event loop inside a step, so a drain can run inside another: each
// takes its steps one at a time, and the order holds.
void SessionWindowController::Drain()
{
    ++drains_;
    const auto leave = qScopeGuard([this] { --drains_; });
    {
        const std::lock_guard lock(mutex_);
        drainPosted_ = false;
    }
    while (true) {
        Step step;
        {
            const std::lock_guard lock(mutex_);
            if (queued_.empty())
                break;
            step = std::move(queued_.front());
            queued_.pop_front();
        }
        step();
    }

    const FrameGate::Clock::time_point now = FrameGate::Clock::now();
    std::vector<FileProgress> due;
    std::optional<std::chrono::milliseconds> wait;
    {
        const std::lock_guard lock(mutex_);
        for (auto it = keptProgress_.begin(); it != keptProgress_.end();) {
            const FrameGate& shown = progressShown_[it->first];
            if (shown.Due(now)) {
                due.push_back(std::move(it->second));
                it = keptProgress_.erase(it);
                continue;
            }
            const std::chrono::milliseconds remaining = shown.Remaining(now);
            wait = wait ? std::min(*wait, remaining) : remaining;
            ++it;
        }
    }
    for (const FileProgress& progress : due)
        ShowProgress(progress);
    if (wait)
        DrainIn(*wait);
}

void SessionWindowController::SessionStarted()
{
    Post([this] {
        sendingName_.clear();
        severalConnections_ = false;
        onTheWire_.clear();
        storedFiles_.clear();
        severalOverall_ = OverallProgress();
        windows_.SetMainWindowBusyPointer(true);
        windows_.MinimiseMainWindow();
        windows_.ShowStatusWindow();
        if (FTPStatus* status = Status()) {
            status->SetBarMin(0);
            status->SetBarValue(1);
            status->SetAbortEnabled(true);
            status->SetCloseEnabled(false);
            status->SetViewLogEnabled(false);
        }
        windows_.SetMainWindowEnabled(false);
        windows_.FocusStatusWindow();
    });
}

void SessionWindowController::ConnectStarted()
{
    Post([this] { windows_.ShowStatusWindow(); });
}

void SessionWindowController::ConnectCountdown(int secondsLeft)
{
    Post([secondsLeft] {
        if (FTPStatus* status = Status())
            status->SetStatus(ConnectCountdownText(secondsLeft));
    });
}

void SessionWindowController::LoginEnded()
{
    Post([this] { windows_.SetMainWindowBusyPointer(false); });
}

void SessionWindowController::StatusChanged(const QString& text, StatusPaint paint)
{
    Post([text, paint] {
        FTPStatus* status = Status();
        if (!status)
            return;
        status->SetStatus(text);
        if (paint == StatusPaint::AtOnce)
            status->Repaint();
    });
}

void SessionWindowController::LogLine(const QString& text)
{
    Post([this, text] { record_.AppendLogLine(text); });
}

void SessionWindowController::EntryNoted(const QString& localPath, const QString& noteEnding)
{
    Post([this, localPath, noteEnding] { AppendFileNote(record_, localPath, noteEnding); });
}

void SessionWindowController::FileStarted(const FileStart& file)
{
    Post([this, file] { ShowFileStart(file); });
}

void SessionWindowController::FileSending(int connection)
{
    Post([this, connection] { ShowFileSending(connection); });
}

void SessionWindowController::FileProgressed(const FileProgress& progress)
{
    const std::lock_guard lock(mutex_);
    keptProgress_.insert_or_assign(progress.connection, progress);
    ScheduleDrainLocked();
}

void SessionWindowController::FileEnded(const FileEnd& file)
{
    Post([this, file] { ShowFileEnd(file); });
}

void SessionWindowController::ProfileChosen(const ProfileChoice& choice)
{
    Post([this, choice] { StoreProfileChoice(choice); });
}

void SessionWindowController::SessionStopped()
{
    Post([] {
        if (FTPStatus* status = Status()) {
            status->SetAbortEnabled(false);
            status->SetCloseEnabled(true);
            status->SetViewLogEnabled(true);
        }
    });
}

void SessionWindowController::SessionSummarised(const SessionSummary& summary)
{
    Post([this, summary] { ShowSummary(summary); });
}

void SessionWindowController::SessionTornDown(const SessionTearDown& tearDown)
{
    Post([this, tearDown] { ShowTearDown(tearDown); });
}

void SessionWindowController::ShowProgress(const FileProgress& progress)
{
    progressShown_[progress.connection].Mark(FrameGate::Clock::now());
    severalConnections_ = severalConnections_ || progress.connections > 1;
    FTPStatus* status = Status();
    if (!status)
        return;
    if (severalConnections_) {
        const auto file = std::find_if(onTheWire_.begin(), onTheWire_.end(), [&](const FileOnTheWire& wire) {
            return wire.start.connection == progress.connection;
        });
        if (file != onTheWire_.end())
            file->progress = progress;
        // The connections' progress comes in any order: the session's counts only grow.
        OverallProgress& overall = severalOverall_;
        overall.fileNumber = std::max(overall.fileNumber, progress.overall.fileNumber);
        overall.bytesDone = std::max(overall.bytesDone, progress.overall.bytesDone);
        overall.fileCount = progress.overall.fileCount;
        overall.bytesTotal = progress.overall.bytesTotal;
        status->SetOverallProgress(overall);
        status->SetConnectionCount(progress.connections);
        // Minimised, the caption counts the files started and the share of all bytes sent.
        status->SetCaption(status->IsMinimized() ? FileCaptionText(overall.fileNumber, overall.fileCount,
                                                                   PercentOf(overall.bytesDone, overall.bytesTotal))
                                                 : progress.caption);
        if (file == onTheWire_.end() || file + 1 != onTheWire_.end())
            return;
        status->SetBarValue(progress.sentBytes);
        status->RefreshBar();
        status->SetBytesNow(progress.bytesNowText);
        return;
    }
    status->SetOverallProgress(progress.overall);
    status->SetBarValue(progress.sentBytes);
    status->RefreshBar();
    status->SetBytesNow(progress.bytesNowText);
    status->SetCaption(status->IsMinimized() ? progress.minimisedCaption : progress.caption);
}

void SessionWindowController::ShowFileStart(const FileStart& file)
{
    sendingName_ = file.remoteName;
    severalConnections_ = severalConnections_ || file.connections > 1;
    if (severalConnections_) {
        std::erase_if(onTheWire_, [&](const FileOnTheWire& wire) { return wire.start.connection == file.connection; });
        onTheWire_.push_back({file, std::nullopt, false});
    }
    FTPStatus* status = Status();
    if (!status)
        return;
    status->Repaint();
    status->SetAbortEnabled(true);
    status->SetCloseEnabled(false);
    status->SetViewLogEnabled(false);
    status->SetBarMin(0);
    status->SetBarMax(file.bytes + 1);
    status->SetBarValue(1);
    status->SetStatus(QStringLiteral("Determining Transfer Mode"));
    status->Repaint();
}

void SessionWindowController::ShowFileSending(int connection)
{
    if (severalConnections_) {
        const auto file = std::find_if(onTheWire_.begin(), onTheWire_.end(),
                                       [&](const FileOnTheWire& wire) { return wire.start.connection == connection; });
        if (file == onTheWire_.end())
            return;
        file->sending = true;
        // An older file's step does not take the window from the newest.
        if (file + 1 != onTheWire_.end())
            return;
        sendingName_ = file->start.remoteName;
    }
    if (FTPStatus* status = Status()) {
        status->SetCurrentFile(sendingName_);
        status->SetStatus(QStringLiteral("Uploading File"));
        status->Repaint();
    }
}

void SessionWindowController::ShowNewestFile()
{
    FTPStatus* status = Status();
    if (onTheWire_.empty() || !status)
        return;
    const FileOnTheWire& newest = onTheWire_.back();
    sendingName_ = newest.start.remoteName;
    status->SetBarMin(0);
    status->SetBarMax(newest.start.bytes + 1);
    status->SetBarValue(newest.progress ? newest.progress->sentBytes : 1);
    status->RefreshBar();
    if (newest.sending)
        status->SetCurrentFile(sendingName_);
    if (newest.progress)
        status->SetBytesNow(newest.progress->bytesNowText);
}

void SessionWindowController::ShowFileEnd(const FileEnd& file)
{
    if (!file.noteEnding.isEmpty())
        AppendFileNote(record_, file.localPath, file.noteEnding);
    if (file.stored)
        storedFiles_ << file.localPath;
    if (severalConnections_) {
        const auto ended = std::find_if(onTheWire_.begin(), onTheWire_.end(), [&](const FileOnTheWire& wire) {
            return wire.start.connection == file.connection;
        });
        if (ended == onTheWire_.end())
            return;
        const bool shown = ended + 1 == onTheWire_.end();
        onTheWire_.erase(ended);
        if (!shown)
            return;
        FTPStatus* status = Status();
        if (file.stored && status) {
            status->SetBarValue(status->BarMax());
            status->RefreshBar();
        }
        ShowNewestFile();
        return;
    }
    if (!file.stored)
        return;
    if (FTPStatus* status = Status()) {
        status->SetBarValue(status->BarMax());
        status->RefreshBar();
    }
}

void SessionWindowController::ShowSummary(const SessionSummary& summary)
{
    const QStringList links = CopyUploadedFileLinks(windows_.HandedOverSession(), storedFiles_);
    if (FTPStatus* status = Status()) {
        if (status->IsMinimized())
            status->SetCaption(summary.minimisedCaption);
        status->SetStatus(summary.statusText);
        status->SetCurrentFile(summary.currentFileText);
        status->SetBytesNow(summary.bytesNowText);
        if (!summary.overallText.isEmpty())
            status->ShowOverallTotal(summary.overallText);
        if (!links.isEmpty())
            status->ShowLinksLine(LinksCopiedText());
        if (!summary.skippedText.isEmpty())
            status->ShowSkipped(summary.skippedText);
    }
    // One file's link can be opened from the notification.
    windows_.NotifySessionEnded(summary.desktopText, links.size() == 1 ? links.first() : QString());
}

void SessionWindowController::ShowTearDown(const SessionTearDown& tearDown)
{
    // Before the windows change: whether the user is at the main window is how things stood at the end.
    if (tearDown.tellDesktop)
        windows_.NotifySessionEnded(TearDownNoticeText(tearDown));
    windows_.UnloadStatusWindow();
    windows_.SetMainWindowNormal();
    windows_.ShowErrorWindow();
    windows_.PlaceErrorWindow();
    windows_.SetErrorMessage(ErrorWindowText(tearDown));
}

// Handed on to the editor only while it still shows the session's profile, and to nothing else.
void SessionWindowController::StoreProfileChoice(const ProfileChoice& choice)
{
    bool stored = false;
    if (editor_ && editor_->server_list() == choice.profileDescription) {
        switch (choice.setting) {
        case ProfileChoice::Setting::TrustedCertificate:
            stored = editor_->TrustCertificate(choice.fingerprint);
            break;
        case ProfileChoice::Setting::NoEncryption:
            stored = editor_->StoreNoEncryption();
            break;
        case ProfileChoice::Setting::TrustedHostKey:
            stored = editor_->TrustHostKey(choice.fingerprint);
            break;
        }
    }
    const QString& line = stored ? choice.storedLogLine : choice.notStoredLogLine;
    if (!line.isEmpty())
        record_.AppendLogLine(line);
}

template <typename Answer, typename Question>
void SessionWindowController::PutQuestion(RequestReply<Answer> reply, Question question)
{
    if (reply.Withdrawn())
        return;
    // While the question is open its window is the modal one on top: nothing opens over it.
    auto open = std::make_shared<bool>(true);
    reply.OnWithdrawn([this, open] {
        QMetaObject::invokeMethod(
            this,
            [open] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (*open && dialog)
                    dialog->reject();
            },
            Qt::QueuedConnection);
    });
    const Answer answer = question();
    *open = false;
    reply.Give(answer);
}

void SessionWindowController::RequestTrustCertificate(const UntrustedCertificate& certificate, RequestReply<bool> reply)
{
    Ask([this, certificate, reply] {
        PutQuestion(reply, [this, &certificate] { return windows_.TrustCertificate(FactsOf(certificate)); });
    });
}

void SessionWindowController::RequestTrustHostKey(const UnknownHostKey& hostKey, RequestReply<bool> reply)
{
    Ask([this, hostKey, reply] { PutQuestion(reply, [this, &hostKey] { return windows_.TrustHostKey(hostKey); }); });
}

void SessionWindowController::RequestKeyPassphrase(const QString& keyFile, RequestReply<QString> reply)
{
    Ask([this, keyFile, reply] {
        PutQuestion(reply, [this, &keyFile] { return windows_.AskKeyPassphrase(keyFile); });
    });
}

void SessionWindowController::RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply)
{
    Ask([this, reply] { PutQuestion(reply, [this] { return windows_.AskToSendUnencrypted(); }); });
}
