#include "engine/drop_loop.h"
#include "engine/session.h"
#include "ftp/socket_error.h"
#include "ftp/tear_down_session.h"
#include "ftp/upload_texts.h"
#include "platform/drop_queue.h"
#include "platform/process_state.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "support/temp_tree.h"
#include "widget_session_windows.h"

#include <QFile>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
// What a session runner saw each time the loop handed it a list.
struct SessionCall
{
    const void* frame;
    int activeWaits;
    QStringList paths;
};

#define RECORD_CALL(calls, list) (calls).push_back({__builtin_frame_address(0), ActiveWaitCount(), (list).Paths()})

class DropLoop : public ::testing::Test
{
protected:
    void SetUp() override { DropQueue::Instance().Clear(); }

    QStringList QueueFileDrops(int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            files << tree.AddFile(QStringLiteral("drop%1.txt").arg(i), "x");
            DropQueue::Instance().Push({files.last()});
        }
        return files;
    }

    static void ExpectOneDepth(const std::vector<SessionCall>& calls)
    {
        for (const SessionCall& call : calls) {
            EXPECT_EQ(call.frame, calls.front().frame);
            EXPECT_EQ(call.activeWaits, 0);
        }
    }

    TempTree tree;
    WidgetSessionWindows windows;
};
} // namespace

TEST_F(DropLoop, RunsDropAfterDropAtOneDepthEachInASessionOfItsOwn)
{
    const QStringList files = QueueFileDrops(10);
    std::vector<SessionCall> calls;
    const Session* last = nullptr;
    RunDropLoop(windows, [&](Session& session, const UploadList& list) {
        RECORD_CALL(calls, list);
        EXPECT_NE(&session, last);
        last = &session;
        SessionRecord& record = session.Record();
        EXPECT_EQ(record.SessionLog, QString());
        EXPECT_EQ(record.QueuedFileCount, 1);
        EXPECT_EQ(record.UploadedFileCount, 0);
        EXPECT_EQ(record.UploadedByteTotal, 0);
        EXPECT_EQ(record.ConnectSecondsLeft, 0);
        // What a session leaves behind, which the next drop's session must not see.
        record.AppendLogLine(QStringLiteral("226 Transfer complete"));
        record.UploadedFileCount = 1;
        record.UploadedByteTotal = 1;
        record.ConnectSecondsLeft = 9;
        if (calls.size() == 10)
            MarkProgramExit();
    });
    ASSERT_EQ(calls.size(), 10u);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].paths, QStringList{files[i]});
    ExpectOneDepth(calls);
}

TEST_F(DropLoop, AnEmptyDropEndsThroughTeardownAndTheLoopGoesOn)
{
    const QString file = tree.AddFile(QStringLiteral("next.txt"));
    DropQueue::Instance().Push({});
    DropQueue::Instance().Push({file});
    std::vector<SessionCall> calls;
    RunDropLoop(windows, [&](Session&, const UploadList& list) {
        RECORD_CALL(calls, list);
        MarkProgramExit();
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].paths, QStringList{file});
    EXPECT_EQ(windows.LogAtMessage, QStringList{QStringLiteral("\r\nTransfer aborted\r\nConnection terminated")});
    EXPECT_EQ(windows.errorLabel->text(), QStringLiteral("No files dragged to transfer!"));
    // The drop has just been made on the main window; the desktop is not told.
    EXPECT_TRUE(windows.endNotices.isEmpty());
    EXPECT_EQ(windows.Steps,
              (QStringList{QStringLiteral("FocusMainWindow"), QStringLiteral("SessionTornDown"),
                           QStringLiteral("FocusMainWindow"), QStringLiteral("EndSessionWindows")}));
}

// Each teardown unwinds to the loop, and the next drop's session starts as every session does: the
// dialogue is logged and the connections block, whatever the failed session had switched off.
TEST_F(DropLoop, TeardownsInARowLeaveTheLoopAtOneDepth)
{
    QueueFileDrops(20);
    std::vector<SessionCall> calls;
    std::vector<bool> startedAsEverySession;
    RunDropLoop(windows, [&](Session& session, const UploadList& list) {
        RECORD_CALL(calls, list);
        FtpClient& client = session.Client();
        startedAsEverySession.push_back(session.Record().LogDialogue && client.Control().Blocking()
                                        && client.Data().Blocking());
        session.Record().LogDialogue = false;
        client.Control().SetBlocking(false);
        client.Data().SetBlocking(false);
        if (calls.size() == 20)
            MarkProgramExit();
        TearDownSession(client, QStringLiteral("Invalid Username or Password!"));
    });
    ASSERT_EQ(calls.size(), 20u);
    ExpectOneDepth(calls);
    EXPECT_EQ(startedAsEverySession, std::vector<bool>(20, true));
    EXPECT_EQ(windows.LogAtMessage, QStringList(20, QStringLiteral("\r\nTransfer aborted\r\nConnection terminated")));
}

// An abort marks the session abandoned from inside an event handler; the wait the session was in
// unwinds to the loop, and nothing after it in the session runs.
TEST_F(DropLoop, ASessionAbandonedWhileItWaitsUnwindsToTheLoop)
{
    QueueFileDrops(3);
    std::vector<SessionCall> calls;
    int stepsAfterTheWait = 0;
    RunDropLoop(windows, [&](Session&, const UploadList& list) {
        RECORD_CALL(calls, list);
        EXPECT_EQ(PendingUnwind(), UnwindRequest::None);
        if (calls.size() == 3) {
            MarkProgramExit();
            return;
        }
        QTimer::singleShot(0, [] { MarkSessionAbandoned(); });
        WaitUntil([] { return false; });
        ++stepsAfterTheWait;
    });
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(stepsAfterTheWait, 0);
    ExpectOneDepth(calls);
}

// Windows whose listing stops at the note of a folder no path can name, until the listing is abandoned:
// a listing of many thousand entries, as long as the test needs it to be.
class ListingHeldAtItsNote : public WidgetSessionWindows
{
public:
    void EntryNoted(const QString& localPath, const QString& noteEnding) override
    {
        WidgetSessionWindows::EntryNoted(localPath, noteEnding);
        noted = true;
        // Bounded, so that a listing which held the windows as well ends the test instead of hanging it.
        for (int i = 0; i < 20000 && !UnwindRequestedHere(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        abandonedWhileHeld = UnwindRequestedHere();
    }
    std::atomic<bool> noted{false};
    std::atomic<bool> abandonedWhileHeld{false};
};

// While a dropped folder is listed the windows go on: the user exits, or the session is aborted, from
// the user-interface thread. The listing ends there, nothing more of the tree is listed, and no session
// runs for the drop; after an abort the loop takes the next drop, after the exit it returns.
TEST_F(DropLoop, AnExitOrAnAbortDuringALongListingEndsItThere)
{
    const struct
    {
        const char* name;
        void (*mark)();
        bool exits;
    } cases[] = {
        {"exit", [] { MarkProgramExit(); }, true},
        {"abort", [] { MarkSessionAbandoned(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString top = tree.AddFolder(name);
        const std::filesystem::path raw(QFile::encodeName(top).toStdString());
        // Noted in the first pass over top, before any of its subfolders is walked.
        ASSERT_TRUE(std::filesystem::create_directory(raw / "held\xe9"));
        for (int i = 0; i < 3; ++i)
            tree.AddFile(name + QStringLiteral("/sub%1/file.bin").arg(i), "x");
        ASSERT_TRUE(std::filesystem::create_directory(raw / "sub0" / "never\xe9"));
        const QString next = tree.AddFile(name + QStringLiteral(" next.txt"), "n");
        DropQueue::Instance().Push({top});
        DropQueue::Instance().Push({next});

        ListingHeldAtItsNote windows;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (windows.noted) {
                user.stop();
                c.mark();
            }
        });
        user.start(1);
        std::vector<SessionCall> calls;
        RunDropLoop(windows, [&](Session&, const UploadList& list) {
            RECORD_CALL(calls, list);
            MarkProgramExit();
        });

        EXPECT_TRUE(windows.abandonedWhileHeld) << "the windows did not run while the listing went on";
        EXPECT_FALSE(windows.Steps.contains(QStringLiteral("SessionTornDown")));
        if (c.exits) {
            EXPECT_TRUE(calls.empty());
            SessionRecord heldNoteAlone;
            AppendFileNote(heldNoteAlone, top + QStringLiteral("/held\ufffd"), NameNotUtf8NoteEnding());
            EXPECT_EQ(windows.log.SessionLog, heldNoteAlone.SessionLog);
            EXPECT_FALSE(DropQueue::Instance().IsEmpty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].paths, QStringList{next});
        }
        DropQueue::Instance().Clear();
        ResetProcessState();
    }
}

TEST_F(DropLoop, ReturnsWhenExitIsRequestedWhileIdle)
{
    int sessions = 0;
    QTimer::singleShot(20, [] { MarkProgramExit(); });
    RunDropLoop(windows, [&](Session&, const UploadList&) { ++sessions; });
    EXPECT_EQ(sessions, 0);
    EXPECT_TRUE(ProgramExitRequested());
    EXPECT_EQ(ActiveWaitCount(), 0);
}

// Drops come from the main window's drop handler, which runs while the loop sleeps.
TEST_F(DropLoop, TakesADropThatArrivesWhileIdle)
{
    const QString file = tree.AddFile(QStringLiteral("late.txt"));
    QTimer::singleShot(20, [file] { DropQueue::Instance().Push({file}); });
    std::vector<SessionCall> calls;
    RunDropLoop(windows, [&](Session&, const UploadList& list) {
        RECORD_CALL(calls, list);
        MarkProgramExit();
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].paths, QStringList{file});
}

// The program's own loop, with its session step: the drop is taken and its session, with no server to
// upload to, ends at its first step.
TEST_F(DropLoop, TheProgramsLoopTakesADropAndPollsOn)
{
    const QString file = tree.AddFile(QStringLiteral("taken.txt"));
    DropQueue::Instance().Push({file});
    QTimer::singleShot(20, [] { MarkProgramExit(); });
    RunDropLoop(windows);
    EXPECT_TRUE(DropQueue::Instance().IsEmpty());
    EXPECT_EQ(windows.errorLabel->text(),
              QStringLiteral("Please specify a server! You have not defined a server to upload to."));
    EXPECT_EQ(windows.session, nullptr) << "the exit leaves the windows no session";
}

// A failure that no step handled ends the session as a teardown does, with a message that says what
// happened, and the loop takes the next drop: the program does not end.
TEST_F(DropLoop, AFailureThatEscapesTheSessionEndsItAndTheLoopGoesOn)
{
    const struct
    {
        const char* name;
        std::function<void()> fail;
        QString message;
    } cases[] = {
        {"socket error", [] { throw SocketError(QStringLiteral("The server stopped responding.")); },
         QStringLiteral("The server stopped responding.")},
        {"standard exception", [] { throw std::runtime_error("bad state"); },
         QStringLiteral("The session ended because of an unexpected error: bad state")},
        {"out of memory", [] { throw std::bad_alloc(); },
         QStringLiteral("The session ended because there was not enough memory to go on.")},
        {"anything else", [] { throw 42; }, QStringLiteral("The session ended because of an unexpected error.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetSessionWindows windows;
        QueueFileDrops(2);
        std::vector<SessionCall> calls;
        RunDropLoop(windows, [&](Session& session, const UploadList& list) {
            RECORD_CALL(calls, list);
            if (calls.size() == 1) {
                session.Client().Log(QStringLiteral("Connecting To 127.0.0.1..."));
                c.fail();
            }
            MarkProgramExit();
        });
        ASSERT_EQ(calls.size(), 2u);
        ExpectOneDepth(calls);
        EXPECT_EQ(windows.errorLabel->text(), c.message);
        EXPECT_EQ(
            windows.LogAtMessage,
            QStringList{QStringLiteral("\r\nConnecting To 127.0.0.1...\r\nTransfer aborted\r\nConnection terminated")});
        ResetProcessState();
    }
}

// After an abort the interrupted step's own failure is dropped: the abort's error window is the only one.
TEST_F(DropLoop, AFailureAfterAnAbortShowsNoSecondErrorWindow)
{
    QueueFileDrops(1);
    RunDropLoop(windows, [&](Session&, const UploadList&) {
        MarkSessionAbandoned();
        MarkProgramExit();
        throw SocketError(QStringLiteral("The read was cancelled."));
    });
    EXPECT_FALSE(windows.Steps.contains(QStringLiteral("SessionTornDown")));
}
