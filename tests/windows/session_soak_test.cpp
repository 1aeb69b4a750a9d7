// Many sessions in a row in one process, each ending another way: an upload, a refused login, an Abort
// in mid-file and a connection the server drops. What one session leaves behind adds up over many, so
// the open file descriptors, the resident memory and the call depth at each session's start are
// measured after a first round and at the end, and must not grow. DROPVANE_SOAK_SESSIONS sets the
// number of sessions (20 by default; scripts/soak runs 200).

#include "platform/wait.h"
#include "session_drop_driver.h"
#include "session_test_windows.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "widgets/c_progress_bar.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

enum class Ending
{
    Uploaded,
    RefusedLogin,
    Aborted,
    Dropped,
};
constexpr int kEndings = 4;

Ending EndingOf(int session)
{
    return static_cast<Ending>(session % kEndings);
}

int SoakSessions()
{
    const int asked = qEnvironmentVariableIntValue("DROPVANE_SOAK_SESSIONS");
    return asked >= kEndings ? asked : 20;
}

// Every thread with an event loop holds an eventfd of its own, and threads come and go beside the
// sessions (Qt's host lookup pool, each gone after 30 s idle; the system's own helpers, which hold
// none): those are bounded by the thread count, every other descriptor must not grow. Less the one the
// listing itself holds open.
int OpenFileDescriptors()
{
    const QDir folder(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::System)) {
        // The link's own text: Qt would resolve it against the folder.
        char target[64] = {};
        const ssize_t length
            = ::readlink(QFile::encodeName(folder.filePath(name)).constData(), target, sizeof target - 1);
        if (length < 0 || std::string_view(target, static_cast<std::size_t>(length)) != "anon_inode:[eventfd]")
            ++count;
    }
    return count - 1;
}

int Threads()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Qt looks host names up on a pool of its own (up to 20 threads): it grows with the sessions' lookups
// up to that bound.
constexpr int kHostLookupThreads = 20;

qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// What the allocator has handed out and not had back: a leak or kept data grows it, fragmentation only
// the resident memory.
qint64 HeapInUseKiB()
{
    return static_cast<qint64>(mallinfo2().uordblks / 1024);
}

struct Measure
{
    int fds = 0;
    qint64 rssKiB = 0;
    qint64 heapKiB = 0;
    const void* frame = nullptr;
    int activeWaits = 0;
    int threads = 0;
};

Measure Take(const void* frame)
{
    Measure measure;
    measure.fds = OpenFileDescriptors();
    measure.threads = Threads();
    measure.rssKiB = ResidentKiB();
    measure.heapKiB = HeapInUseKiB();
    measure.frame = frame;
    measure.activeWaits = ActiveWaitCount();
    return measure;
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer holds freed memory in quarantine (256 MiB by default) before reusing it, so
// resident memory climbs for a while whatever the program does.
constexpr qint64 kRssGrowthBoundKiB = 300 * 1024;
#else
constexpr qint64 kRssGrowthBoundKiB = 4 * 1024;
#endif

// Presses Abort once the file is on its way: the server reads none of it, so the upload is certainly
// still going when the button is pressed.
class AbortOnceSending
{
public:
    AbortOnceSending()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            FTPStatus* statusWindow = LoadedStatusWindow();
            const Session* session = HandedOverSession();
            if (!armed || !statusWindow || !session || !session->Client().Data().Busy()
                || statusWindow->pBar->Value() <= 1 || !statusWindow->Abort->isEnabled())
                return;
            armed = false;
            QTest::mouseClick(statusWindow->Abort, Qt::LeftButton);
        });
        timer.start();
    }

    bool armed = false;

private:
    QTimer timer;
};

class SessionSoakTest : public DropSessionTest
{
};

TEST_F(SessionSoakTest, ManySessionsEndingEachWayLeaveNoDescriptorsMemoryOrCallDepthBehind)
{
    const int sessions = SoakSessions();
    FtpServerFixture working;
    FtpServerFixture stalling(FtpServerOptions().StallData());
    FtpServerFixture dropping(FtpServerOptions().DropOn(QStringLiteral("PASS")));
    ASSERT_TRUE(Started(working));
    ASSERT_TRUE(Started(stalling));
    ASSERT_TRUE(Started(dropping));

    const QString small = tree.AddFile(QStringLiteral("small.txt"), "soak\n");
    // More than the system's socket buffers hold, so the stalled upload waits in mid-file.
    const QString large = tree.AddFile(QStringLiteral("large.bin"), PatternBytes(8 * 1024 * 1024, 7));
    DialogAnswerer answerer;
    for (int k = 0; k < sessions; ++k)
        answerer.Press(QMessageBox::Yes);
    AbortOnceSending abort;

    auto prepare = [&](int session) {
        const Ending ending = EndingOf(session);
        const FtpServerFixture& server
            = ending == Ending::Aborted ? stalling : (ending == Ending::Dropped ? dropping : working);
        FillEditor(server);
        if (ending == Ending::RefusedLogin)
            window->editor.password->setText(QStringLiteral("wrong"));
        abort.armed = ending == Ending::Aborted;
    };
    QList<QStringList> drops;
    for (int k = 0; k < sessions; ++k)
        drops << QStringList{EndingOf(k) == Ending::Aborted ? large : small};

    std::vector<Measure> atStart;
    Measure atEnd;
    atSessionStart = [&](Session&) { atStart.push_back(Take(__builtin_frame_address(0))); };
    prepare(0);
    const std::vector<AfterSession> seen = RunDrops(drops, [&](int k) {
        if (k + 1 < sessions) {
            prepare(k + 1);
            return;
        }
        atEnd = Take(nullptr);
    });

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(sessions));
    ASSERT_EQ(atStart.size(), static_cast<std::size_t>(sessions));
    int uploads = 0;
    for (int k = 0; k < sessions; ++k) {
        SCOPED_TRACE(k);
        switch (EndingOf(k)) {
        case Ending::Uploaded:
            EXPECT_EQ(seen[k].errorMessage, QString());
            EXPECT_EQ(seen[k].status, QStringLiteral("1 File Was Uploaded."));
            ++uploads;
            break;
        case Ending::RefusedLogin:
            EXPECT_EQ(seen[k].errorMessage,
                      AsShownWithCause(QStringLiteral("Invalid Username or Password!"), working.Host(),
                                       working.PortText(), QStringLiteral("530 Authentication failed.")));
            break;
        case Ending::Aborted:
            EXPECT_TRUE(IsAbortLeavingPartial(seen[k].errorMessage, {large}, QStringLiteral("8.4 MB")));
            break;
        case Ending::Dropped:
            EXPECT_EQ(seen[k].errorMessage,
                      AsShownWithCause(QStringLiteral("The server closed the connection."), dropping.Host(),
                                       dropping.PortText()));
            break;
        }
        EXPECT_FALSE(seen[k].socket1Active);
        EXPECT_FALSE(seen[k].socket2Active);
        EXPECT_EQ(atStart[k].activeWaits, 0);
        // Every session starts from the same frame: none runs inside what is left of another.
        EXPECT_EQ(atStart[k].frame, atStart[0].frame);
    }
    EXPECT_EQ(working.Commands().filter(QStringLiteral("STOR ")).size(), uploads);
    EXPECT_EQ(FileBytes(working.Root() + small), QByteArray("soak\n"));

    // The first round warms caches (fonts, the windows' first showing, the servers' first replies).
    const Measure& first = atStart[kEndings];
    // The test's own record of each session (its log above all) is part of the growth.
    qint64 recordBytes = 0;
    for (const AfterSession& after : seen)
        recordBytes += 2 * (after.log.size() + after.errorMessage.size() + after.status.size());
    std::printf("soak: %d sessions (%d uploads); after the first round and at the end: open descriptors (the "
                "threads' event descriptors aside) %d and %d "
                "with %d and %d threads; resident memory %lld KiB and %lld KiB (growth %lld KiB, bound %lld KiB; "
                "the test's records of the sessions hold %lld KiB of text); heap in use %lld KiB and %lld KiB\n",
                sessions, uploads, first.fds, atEnd.fds, first.threads, atEnd.threads,
                static_cast<long long>(first.rssKiB), static_cast<long long>(atEnd.rssKiB),
                static_cast<long long>(atEnd.rssKiB - first.rssKiB), static_cast<long long>(kRssGrowthBoundKiB),
                static_cast<long long>(recordBytes / 1024), static_cast<long long>(first.heapKiB),
                static_cast<long long>(atEnd.heapKiB));
    EXPECT_LE(atEnd.fds, first.fds);
    EXPECT_LE(atEnd.threads, first.threads + kHostLookupThreads);
    EXPECT_EQ(atEnd.activeWaits, 0);
    EXPECT_GT(first.rssKiB, 0);
    EXPECT_LE(atEnd.rssKiB - first.rssKiB, kRssGrowthBoundKiB);
}

} // namespace
