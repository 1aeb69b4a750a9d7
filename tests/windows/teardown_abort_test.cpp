#include "engine/drop_loop.h"
#include "ftp/control_channel.h"
#include "ftp/tear_down_session.h"
#include "platform/drop_queue.h"
#include "platform/event_processing.h"
#include "platform/unwind.h"
#include "platform/wait.h"
#include "session_tcp_peer.h"
#include "session_test_windows.h"
#include "support/temp_tree.h"
#include "windows/frm_main.h"
#include "windows/ftp_error.h"
#include "windows/ftp_log.h"
#include "windows/ftp_status.h"
#include "windows/program_session_windows.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// How a session of these tests ends.
enum class Ending
{
    EmptyDrop, // the drop gives no entry: the loop's own teardown, no session runs
    Declined, // a teardown before the user interface went into transfer mode
    RefusedLogin, // a teardown after session start had minimised and disabled the main window
    Abort, // the Abort button, pressed while a reply read waits on a real connection
    AbortBetweenBlocks, // the Abort button, pressed between two blocks of a file
};

const char* Name(Ending ending)
{
    switch (ending) {
    case Ending::EmptyDrop:
        return "empty drop";
    case Ending::Declined:
        return "declined";
    case Ending::RefusedLogin:
        return "refused login";
    case Ending::Abort:
        return "abort during a read";
    case Ending::AbortBetweenBlocks:
        return "abort between blocks";
    }
    return "";
}

QString MessageOf(Ending ending)
{
    switch (ending) {
    case Ending::EmptyDrop:
        return QStringLiteral("No files dragged to transfer!");
    case Ending::Declined:
        return QStringLiteral("You chose not to transfer any files.");
    case Ending::RefusedLogin:
        return QStringLiteral("Invalid Username or Password!");
    case Ending::Abort:
    case Ending::AbortBetweenBlocks:
        return QStringLiteral("The file transfer was aborted.");
    }
    return {};
}

// What the program looks like once the drop loop polls again after a session.
struct Observed
{
    QString log;
    QString errorMessage;
    bool errorWindowShown = false;
    bool statusWindowLoaded = false;
    int liveStatusWindows = 0;
    int liveErrorWindows = 0;
    bool mainWindowEnabled = false;
    bool mainWindowMinimized = false;
    bool socket1Active = false;
    bool socket2Active = false;
    int activeWaits = 0;
};

Observed Observe(QWidget* mainWindow)
{
    Observed seen;
    Session* session = HandedOverSession();
    if (!session) {
        ADD_FAILURE() << "no session was handed to the windows";
        return seen;
    }
    seen.log = ProgramSessionLog();
    if (FTPError* errorWindow = LoadedErrorWindow()) {
        seen.errorMessage = errorWindow->label1->toPlainText();
        seen.errorWindowShown = errorWindow->isVisible();
    }
    seen.statusWindowLoaded = LoadedStatusWindow() != nullptr;
    seen.liveStatusWindows = LiveTopLevelCount(QStringLiteral("FTPStatus"));
    seen.liveErrorWindows = LiveTopLevelCount(QStringLiteral("FTPError"));
    seen.mainWindowEnabled = mainWindow->isEnabled();
    seen.mainWindowMinimized = mainWindow->isMinimized();
    seen.socket1Active = session->Client().Control().Active();
    seen.socket2Active = session->Client().Data().Active();
    seen.activeWaits = ActiveWaitCount();
    return seen;
}

// Drives the real drop loop through a list of sessions, one drop at a time, with a session runner that
// does what session start and the transfers do to the windows and sockets, then ends as asked.
class SessionDriver
{
public:
    explicit SessionDriver(std::vector<Ending> endings)
        : endings(std::move(endings))
    {
        mainWindow = ShowMainWindow();
        file = tree.AddFile(QStringLiteral("upload.txt"), "abc");
    }

    void Run()
    {
        PushNextDrop();
        RunDropLoop(static_cast<frmMain&>(*mainWindow).SessionWindows(),
                    [this](Session& session, const UploadList& list) { RunOneSession(session, list); });
    }

    static constexpr int kReadTimeoutMs = 60000;
    std::vector<Observed> observed;
    std::vector<const void*> sessionFrames;
    std::vector<int> waitsAtSessionStart;
    std::vector<qint64> abortedReadMs;
    int stepsContinuedAfterAbort = 0;
    // The connections of the last session the runner was handed; null once that session is gone.
    QPointer<SocketControl> lastControl;
    QPointer<SocketControl> lastData;
    std::unique_ptr<QWidget> mainWindow;

private:
    void PushNextDrop()
    {
        const Ending ending = endings.at(next);
        // An empty path names nothing, so that drop gives no entry.
        DropQueue::Instance().Push({ending == Ending::EmptyDrop ? QString() : file});
        if (ending == Ending::EmptyDrop)
            ObserveWhenBackInLoop();
    }

    // Observes once the drop has been taken and the session is over, that is, when the drop loop polls
    // again; then one pass of the loop later, once it has freed what was released with deleteLater().
    void ObserveWhenBackInLoop()
    {
        QTimer::singleShot(0, [this] {
            if (sessionRunning || ActiveWaitCount() > 0 || !DropQueue::Instance().IsEmpty()) {
                ObserveWhenBackInLoop();
                return;
            }
            QTimer::singleShot(0, [this] { ObserveAndGoOn(); });
        });
    }

    void ObserveAndGoOn()
    {
        observed.push_back(Observe(mainWindow.get()));
        // The main window takes no drop while it is disabled: the user presses OK first. Otherwise the
        // error window stays open into the next session.
        if (!mainWindow->isEnabled() && LoadedErrorWindow())
            QTest::mouseClick(LoadedErrorWindow()->cmdOK, Qt::LeftButton);
        if (++next < endings.size())
            PushNextDrop();
        else
            MarkProgramExit();
    }

    // What session start does, the way it reaches the windows: its notification.
    static void EnterTransferMode(FtpClient& client)
    {
        client.Events().SessionStarted();
        ASSERT_NE(LoadedStatusWindow(), nullptr);
    }

    void RunOneSession(Session& session, const UploadList& list)
    {
        FtpClient& client = session.Client();
        lastControl = &client.Control();
        lastData = &client.Data();
        // A peer that sends nothing: a reply read on it waits until its time-out.
        client.Control().SetRemoteHost(QStringLiteral("127.0.0.1"));
        client.Control().SetRemotePort(QString::number(peer.Port()));
        client.Control().SetTimeout(kReadTimeoutMs);
        // Cleared however the session ends: by returning, or by the unwind of a teardown or an abort.
        struct RunningScope
        {
            bool& running;
            ~RunningScope() { running = false; }
        } scope{sessionRunning};
        sessionRunning = true;
        sessionFrames.push_back(__builtin_frame_address(0));
        waitsAtSessionStart.push_back(ActiveWaitCount());
        client.Log(QStringLiteral("Connecting To 127.0.0.1..."));
        const Ending ending = endings.at(next);
        ObserveWhenBackInLoop();
        switch (ending) {
        case Ending::EmptyDrop:
            ADD_FAILURE() << "an empty drop reached the session: " << list.Paths().join(QLatin1Char('|')).toStdString();
            return;
        case Ending::Declined:
            TearDownSession(client, MessageOf(ending));
            return;
        case Ending::RefusedLogin:
            EnterTransferMode(client);
            TearDownSession(client, MessageOf(ending));
            return;
        case Ending::Abort: {
            EnterTransferMode(client);
            ASSERT_EQ(client.Control().Connect(), 0);
            ClickAbortSoon();
            QElapsedTimer clock;
            clock.start();
            struct Stopwatch
            {
                QElapsedTimer& clock;
                std::vector<qint64>& laps;
                ~Stopwatch() { laps.push_back(clock.elapsed()); }
            } stopwatch{clock, abortedReadMs};
            QString text;
            try {
                ReadReply(client, text);
            } catch (const ControlChannelError&) {
                // A failed read is the step's own failure: after an abort it must never be seen here.
                ++stepsContinuedAfterAbort;
                TearDownSession(client, QStringLiteral("Transfer failed"));
            }
            ++stepsContinuedAfterAbort;
            client.Log(QStringLiteral("The interrupted step went on"));
            return;
        }
        case Ending::AbortBetweenBlocks: {
            EnterTransferMode(client);
            ClickAbortSoon();
            // A file going out block by block, the user interface's events processed between blocks; the
            // bound only keeps a broken abort from hanging the test.
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < SessionDriver::kReadTimeoutMs) {
                if (FTPStatus* status = LoadedStatusWindow())
                    status->SetBarValue(1);
                ProcessEventsBetweenBlocks();
            }
            ++stepsContinuedAfterAbort;
            client.Log(QStringLiteral("The interrupted step went on"));
            return;
        }
        }
    }

    // The Abort button is enabled from the session's start on; the user presses it a moment later.
    static void ClickAbortSoon()
    {
        QTimer::singleShot(50, [] {
            if (FTPStatus* statusWindow = LoadedStatusWindow())
                QTest::mouseClick(statusWindow->Abort, Qt::LeftButton);
        });
    }

    std::vector<Ending> endings;
    size_t next = 0;
    bool sessionRunning = false;
    TempTree tree;
    QString file;
    SessionTcpPeer peer;
};

QString ClosingLines()
{
    return QStringLiteral("\r\nTransfer aborted\r\nConnection terminated");
}

void ExpectStateAfter(Ending ending, const Observed& seen)
{
    SCOPED_TRACE(Name(ending));
    // The log ends with the two closing lines, exactly once each, and nothing of the interrupted step.
    EXPECT_TRUE(seen.log.endsWith(ClosingLines())) << seen.log.toStdString();
    EXPECT_EQ(seen.log.count(QStringLiteral("Transfer aborted")), 1);
    EXPECT_EQ(seen.log.count(QStringLiteral("Connection terminated")), 1);
    EXPECT_EQ(seen.log,
              ending == Ending::EmptyDrop ? ClosingLines()
                                          : QStringLiteral("\r\nConnecting To 127.0.0.1...") + ClosingLines());
    EXPECT_EQ(seen.errorMessage, MessageOf(ending));
    EXPECT_TRUE(seen.errorWindowShown);
    EXPECT_EQ(seen.liveErrorWindows, 1);
    EXPECT_FALSE(seen.statusWindowLoaded);
    EXPECT_EQ(seen.liveStatusWindows, 0);
    EXPECT_FALSE(seen.mainWindowMinimized);
    // Only a teardown after session start leaves the main window disabled, until the error window's OK.
    EXPECT_EQ(seen.mainWindowEnabled, ending != Ending::RefusedLogin);
    EXPECT_FALSE(seen.socket1Active);
    EXPECT_FALSE(seen.socket2Active);
    EXPECT_EQ(seen.activeWaits, 0);
}

} // namespace

TEST(TeardownAndAbort, EachEndingLeavesTheStateItsPathDescribes)
{
    const std::vector<Ending> endings
        = {Ending::EmptyDrop, Ending::Declined, Ending::RefusedLogin, Ending::Abort, Ending::AbortBetweenBlocks};
    SessionDriver driver(endings);
    driver.Run();
    ASSERT_EQ(driver.observed.size(), endings.size());
    for (size_t k = 0; k < endings.size(); ++k)
        ExpectStateAfter(endings[k], driver.observed[k]);
    EXPECT_EQ(driver.stepsContinuedAfterAbort, 0);
}

TEST(TeardownAndAbort, AbortEndsABlockingReadAtOnceAndTheStepReportsNothing)
{
    SessionDriver driver({Ending::Abort});
    driver.Run();
    ASSERT_EQ(driver.observed.size(), 1u);
    ExpectStateAfter(Ending::Abort, driver.observed[0]);
    EXPECT_EQ(driver.stepsContinuedAfterAbort, 0);
    ASSERT_EQ(driver.abortedReadMs.size(), 1u);
    // Not a speed target: a read that ran into its time-out would take the whole of it.
    EXPECT_LT(driver.abortedReadMs[0], SessionDriver::kReadTimeoutMs / 2);
}

// The driver exits while the abort's error window is open: the exit leaves no session window loaded and
// no connection open behind it.
TEST(TeardownAndAbort, TheExitEndsTheSessionsWindowsAndConnections)
{
    SessionDriver driver({Ending::Abort});
    driver.Run();
    ASSERT_EQ(driver.observed.size(), 1u);
    EXPECT_TRUE(driver.observed[0].errorWindowShown);
    EXPECT_EQ(LoadedErrorWindow(), nullptr);
    EXPECT_EQ(LoadedStatusWindow(), nullptr);
    EXPECT_EQ(LoadedLogWindow(), nullptr);
    EXPECT_TRUE(driver.lastControl.isNull()) << "the session and its connections are gone";
    EXPECT_TRUE(driver.lastData.isNull());
}

TEST(TeardownAndAbort, TwentyEndedSessionsInARowLeaveTheStateAndCallDepthOfOne)
{
    std::vector<Ending> endings;
    const Ending cycle[]
        = {Ending::Abort, Ending::RefusedLogin, Ending::Declined, Ending::EmptyDrop, Ending::AbortBetweenBlocks};
    for (int k = 0; k < 20; ++k)
        endings.push_back(cycle[k % 5]);
    SessionDriver driver(endings);
    driver.Run();
    ASSERT_EQ(driver.observed.size(), endings.size());
    for (size_t k = 0; k < endings.size(); ++k) {
        SCOPED_TRACE(k);
        ExpectStateAfter(endings[k], driver.observed[k]);
    }
    EXPECT_EQ(driver.stepsContinuedAfterAbort, 0);
    // Every session ran at the same depth of calls, directly from the drop loop and inside no wait.
    ASSERT_FALSE(driver.sessionFrames.empty());
    for (size_t k = 0; k < driver.sessionFrames.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(driver.sessionFrames[k], driver.sessionFrames[0]);
        EXPECT_EQ(driver.waitsAtSessionStart[k], 0);
    }
}
