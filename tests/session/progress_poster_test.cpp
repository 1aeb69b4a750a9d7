#include "session/session_events.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What reached the windows' side, one line per notification.
class RecordedEvents : public SessionEvents
{
public:
    QStringList seen;

    void SessionStarted() override { seen << QStringLiteral("started"); }
    void ConnectStarted() override { seen << QStringLiteral("connect"); }
    void ConnectCountdown(int secondsLeft) override { seen << QStringLiteral("countdown %1").arg(secondsLeft); }
    void LoginEnded() override { seen << QStringLiteral("login ended"); }
    void StatusChanged(const QString& text, StatusPaint) override { seen << QStringLiteral("status ") + text; }
    void LogLine(const QString& text) override { seen << QStringLiteral("log ") + text; }
    void EntryNoted(const QString& localPath, const QString&) override { seen << QStringLiteral("note ") + localPath; }
    void FileStarted(const FileStart& file) override { seen << QStringLiteral("file ") + file.remoteName; }
    void FileSending(int /*connection*/) override { seen << QStringLiteral("sending"); }
    void FileProgressed(const FileProgress& progress) override
    {
        seen << QStringLiteral("progress ") + QString::number(progress.sentBytes);
    }
    void FileEnded(const FileEnd& file) override { seen << QStringLiteral("end ") + file.localPath; }
    void ProfileChosen(const ProfileChoice& choice) override { seen << QStringLiteral("chosen ") + choice.fingerprint; }
    void SessionStopped() override { seen << QStringLiteral("stopped"); }
    void SessionSummarised(const SessionSummary& summary) override
    {
        seen << QStringLiteral("summary ") + summary.statusText;
    }
    void SessionTornDown(const SessionTearDown& tearDown) override
    {
        seen << QStringLiteral("torn down ") + tearDown.message;
    }
};

FileProgress Sent(qint64 bytes)
{
    FileProgress progress;
    progress.sentBytes = bytes;
    return progress;
}

using std::chrono::milliseconds;

} // namespace

TEST(ProgressPoster, LetsOneProgressAFrameThroughAndSendsTheNewestBeforeTheFilesEnd)
{
    RecordedEvents events;
    ProgressPoster poster(events);
    const FrameGate::Clock::time_point start = FrameGate::Clock::now();
    poster.Progress(Sent(1), start);
    poster.Progress(Sent(2), start + milliseconds(5));
    poster.Progress(Sent(3), start + milliseconds(10));
    EXPECT_TRUE(poster.HasKept());
    poster.Progress(Sent(4), start + kFrameInterval);
    EXPECT_FALSE(poster.HasKept());
    poster.Progress(Sent(5), start + kFrameInterval + milliseconds(1));
    poster.FileEnded({QStringLiteral("a"), false, {}});
    EXPECT_FALSE(poster.HasKept());
    EXPECT_EQ(events.seen,
              (QStringList{QStringLiteral("progress 1"), QStringLiteral("progress 4"), QStringLiteral("progress 5"),
                           QStringLiteral("end a")}));
}

TEST(ProgressPoster, SendsTheKeptProgressBeforeEveryOtherNotification)
{
    struct Case
    {
        std::function<void(SessionEvents&)> send;
        QString seen;
    };
    const Case cases[] = {
        {[](SessionEvents& e) { e.SessionStarted(); }, QStringLiteral("started")},
        {[](SessionEvents& e) { e.ConnectStarted(); }, QStringLiteral("connect")},
        {[](SessionEvents& e) { e.ConnectCountdown(3); }, QStringLiteral("countdown 3")},
        {[](SessionEvents& e) { e.LoginEnded(); }, QStringLiteral("login ended")},
        {[](SessionEvents& e) { e.StatusChanged(QStringLiteral("s"), StatusPaint::AtOnce); },
         QStringLiteral("status s")},
        {[](SessionEvents& e) { e.LogLine(QStringLiteral("l")); }, QStringLiteral("log l")},
        {[](SessionEvents& e) { e.EntryNoted(QStringLiteral("p"), QStringLiteral(" n")); }, QStringLiteral("note p")},
        {[](SessionEvents& e) {
             e.FileStarted({QStringLiteral("b"), 1});
         },
         QStringLiteral("file b")},
        {[](SessionEvents& e) { e.FileSending(0); }, QStringLiteral("sending")},
        {[](SessionEvents& e) {
             e.FileEnded({QStringLiteral("c"), false, {}});
         },
         QStringLiteral("end c")},
        {[](SessionEvents& e) {
             ProfileChoice choice;
             choice.fingerprint = QStringLiteral("f");
             e.ProfileChosen(choice);
         },
         QStringLiteral("chosen f")},
        {[](SessionEvents& e) { e.SessionStopped(); }, QStringLiteral("stopped")},
        {[](SessionEvents& e) {
             e.SessionSummarised({QStringLiteral("done"), {}, {}, {}, {}, {}});
         },
         QStringLiteral("summary done")},
        {[](SessionEvents& e) {
             e.SessionTornDown({QStringLiteral("m"), true});
         },
         QStringLiteral("torn down m")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen.toStdString());
        RecordedEvents events;
        ProgressPoster poster(events);
        poster.FileProgressed(Sent(1));
        poster.FileProgressed(Sent(2));
        poster.FileProgressed(Sent(3));
        c.send(poster);
        EXPECT_FALSE(poster.HasKept());
        // The first went through; the third, the newest kept, before the notification; the second never.
        EXPECT_EQ(events.seen, (QStringList{QStringLiteral("progress 1"), QStringLiteral("progress 3"), c.seen}));
    }
}
