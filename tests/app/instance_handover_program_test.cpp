// The program as main runs it, with a second start of the built program handing it files: from a
// terminal, and through the menu entry as a file manager's "Open With" runs it. The running one takes
// them as a drop onto its main window and asks for confirmation; another user's start never reaches it.

#include "engine/run_session.h"
#include "engine/session.h"
#include "platform/drop_queue.h"
#include "platform/wait.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "support/dialog_answerer.h"
#include "support/qt_printers.h"
#include "support/temp_tree.h"
#include "support/temp_xdg.h"
#include "support/throwaway_user.h"
#include "windows/program_run.h"
#include "windows/session_main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kGiveUpMs = 20000;
// A second start hands over and ends at once; this leaves room for a loaded machine.
constexpr int kSecondStartMs = 5000;

const QString kFileName = QStringLiteral("Grüße an Zoë.txt");
const QString kFolderName = QStringLiteral("Ordner ñ zwei");

// Presses the main window's Exit once ready() holds (or kGiveUpMs have passed), looked at every 20 ms
// while the program runs.
void ExitWhen(std::function<bool()> ready)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, ready] {
        QWidget* window = SessionMainWindow();
        if (!window || QApplication::activeModalWidget() || (!ready() && clock->elapsed() < kGiveUpMs))
            return;
        timer->deleteLater();
        if (auto* exit = window->findChild<QPushButton*>(QStringLiteral("Exit")))
            QTest::mouseClick(exit, Qt::LeftButton);
    });
    timer->start(20);
}

// The environment of a start from the same desktop session: this test's settings and runtime folders.
QProcessEnvironment SessionEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// A second start of the program and how it ended.
class SecondStart
{
public:
    SecondStart()
    {
        QObject::connect(&process, &QProcess::finished, [this] { finishedMs = clock.elapsed(); });
        process.setProcessEnvironment(SessionEnvironment());
    }
    void Start(const QString& program, const QStringList& arguments, const QString& workingFolder = {})
    {
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        clock.start();
        process.start(program, arguments);
    }
    bool Ended() const { return process.state() == QProcess::NotRunning; }

    QProcess process;
    QElapsedTimer clock;
    qint64 finishedMs = -1;
};

class ProgramHandoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore store;
        store.SaveValue(kServerNamesSection, QStringLiteral("Home"), kServerNamesValue);
        store.SaveValue(QStringLiteral("Home"), kHostnameKey, QStringLiteral("127.0.0.1"));
        store.SaveValue(kSetupSection, kLastServerKey, QStringLiteral("Home"));
        file = tree.AddFile(kFileName, "one");
        folder = tree.AddFolder(kFolderName);
        inner = tree.AddFile(kFolderName + QStringLiteral("/innen é.txt"), "two");
    }

    // Each upload list the drop loop hands over is recorded, then run as the program runs it: its
    // confirmation is the one the dialog answerer answers.
    SessionRunner RecordThenRun()
    {
        return [this](Session& session, const UploadList& list) {
            sessions.append(list.Paths());
            struct Ended
            {
                int& count;
                ~Ended() { ++count; }
            } ended{endedSessions};
            RunSession(session, list);
        };
    }

    TempTree tree;
    QString file, folder, inner;
    QList<QStringList> sessions;
    int endedSessions = 0;
};

enum class StartedFrom
{
    Terminal, // relative names, from the folder that holds them
    OpenWith, // the menu entry through gio launch, with full paths as a file manager gives them
};

void PrintTo(StartedFrom from, std::ostream* out)
{
    *out << (from == StartedFrom::Terminal ? "from a terminal" : "through Open With");
}

class ProgramHandoverFromTest : public ProgramHandoverTest, public ::testing::WithParamInterface<StartedFrom>
{
};

} // namespace

TEST_P(ProgramHandoverFromTest, TheRunningProgramConfirmsExactlyTheHandedFiles)
{
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::No);
    SecondStart second;
    QTimer::singleShot(0, [&] {
        if (GetParam() == StartedFrom::Terminal)
            second.Start(QStringLiteral(DROPVANE_PROGRAM), {kFileName, kFolderName}, tree.Root());
        else
            second.Start(QStringLiteral("/usr/bin/gio"),
                         {QStringLiteral("launch"), QStringLiteral(DROPVANE_BUILD_MENU_ENTRY), file, folder});
    });
    ExitWhen([&] { return endedSessions == 1 && second.Ended(); });

    EXPECT_EQ(RunProgram({QStringLiteral("dropvane")}, RecordThenRun()), 0);

    EXPECT_EQ(sessions, (QList<QStringList>{{file, folder, inner}}));
    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_EQ(answerer.Seen().at(0).text.section(QLatin1Char('\n'), 0, 0).trimmed(),
              QStringLiteral("Upload 2 Files, 1 Directory"));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0) << second.process.readAllStandardError().toStdString();
    if (GetParam() == StartedFrom::Terminal) {
        EXPECT_GE(second.finishedMs, 0);
        EXPECT_LT(second.finishedMs, kSecondStartMs);
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramHandover, ProgramHandoverFromTest,
                         ::testing::Values(StartedFrom::Terminal, StartedFrom::OpenWith),
                         [](const ::testing::TestParamInfo<StartedFrom>& info) {
                             return info.param == StartedFrom::Terminal ? "Terminal" : "OpenWith";
                         });

TEST_F(ProgramHandoverTest, TheFilesOfTheFirstStartAreItsFirstDrop)
{
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::No);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tree.Root()));
    ExitWhen([&] { return endedSessions == 1; });

    const int status = RunProgram({QStringLiteral("dropvane"), kFileName}, RecordThenRun());
    QDir::setCurrent(before);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(sessions, QList<QStringList>{{file}});
    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_EQ(answerer.Seen().at(0).text.section(QLatin1Char('\n'), 0, 0).trimmed(), QStringLiteral("Upload 1 File"));
}

// The second start ends as soon as its files wait in the queue; they become the drop after the session
// that ran meanwhile.
TEST_F(ProgramHandoverTest, FilesHandedOverDuringASessionAreTheNextDrop)
{
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::No);
    SecondStart second;
    bool endedDuringSession = false;
    bool waitedInQueue = false;
    const SessionRunner recordThenRun = RecordThenRun();
    ExitWhen([&] { return endedSessions == 1; });

    const int status = RunProgram({QStringLiteral("dropvane"), folder}, [&](Session& session, const UploadList& list) {
        if (!sessions.isEmpty())
            return recordThenRun(session, list);
        sessions.append(list.Paths());
        // A session's waits look again when a socket of theirs stirs; this one waits for a process.
        QObject::connect(&second.process, &QProcess::finished, [] { WakeAllWaits(); });
        second.Start(QStringLiteral(DROPVANE_PROGRAM), {file});
        endedDuringSession = WaitUntil([&] { return second.Ended(); }, kGiveUpMs) == WaitOutcome::Done;
        waitedInQueue = !DropQueue::Instance().IsEmpty();
    });

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(endedDuringSession);
    EXPECT_EQ(second.process.exitCode(), 0) << second.process.readAllStandardError().toStdString();
    EXPECT_TRUE(waitedInQueue);
    EXPECT_EQ(sessions, (QList<QStringList>{{folder, inner}, {file}}));
    ASSERT_EQ(answerer.Seen().size(), 1);
    EXPECT_EQ(answerer.Seen().at(0).text.section(QLatin1Char('\n'), 0, 0).trimmed(), QStringLiteral("Upload 1 File"));
}

// Another user starts the program with the same runtime folder named (the worst case: its environment
// points at this user's folder). It cannot reach this user's socket, so its own program starts, with
// its socket in a private folder of its own, and nothing reaches the running one.
TEST_F(ProgramHandoverTest, AnotherUsersStartRunsItsOwnProgram)
{
    if (const QString why = ThrowawayUser::Unavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ThrowawayUser other;
    ASSERT_TRUE(other.Create()) << other.ErrorText().toStdString();
    // The build folder may be closed to other users; a copy in the user's home is not.
    const QString program = other.Home() + QStringLiteral("/dropvane");
    ASSERT_TRUE(QFile::copy(QStringLiteral(DROPVANE_PROGRAM), program));
    // A file that user can see: a start refuses names it cannot reach.
    const QString foreignFile = other.Home() + QLatin1Char('/') + kFileName;
    ASSERT_TRUE(QFile::copy(file, foreignFile));
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    ::chmod(QFile::encodeName(temporary.path()).constData(), 01777);
    const QString otherSocket = temporary.path() + QStringLiteral("/dropvane-") + QString::number(other.Uid())
        + QStringLiteral("/handover.socket");

    SecondStart foreign;
    QProcessEnvironment environment = SessionEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    environment.insert(QStringLiteral("HOME"), other.Home());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), other.Home() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), other.Home() + QStringLiteral("/data"));
    foreign.process.setProcessEnvironment(environment);
    other.RunAs(foreign.process);
    bool ranOwnProgram = false;
    uid_t socketOwner = 0;
    bool done = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        struct stat status = {};
        const bool listening = ::lstat(QFile::encodeName(otherSocket).constData(), &status) == 0;
        if (!listening && !foreign.Ended() && foreign.clock.elapsed() < kGiveUpMs)
            return;
        watch.stop();
        ranOwnProgram = listening && !foreign.Ended();
        socketOwner = status.st_uid;
        foreign.process.kill();
        foreign.process.waitForFinished(kSecondStartMs);
        done = true;
    });
    QTimer::singleShot(0, [&] {
        foreign.Start(program, {foreignFile});
        watch.start(20);
    });
    ExitWhen([&] { return done; });

    EXPECT_EQ(RunProgram({QStringLiteral("dropvane")}, RecordThenRun()), 0);

    EXPECT_TRUE(ranOwnProgram) << foreign.process.readAllStandardError().toStdString();
    EXPECT_EQ(socketOwner, other.Uid());
    EXPECT_TRUE(sessions.isEmpty());
}

// A start without files hands over nothing to upload; it brings the running program's main window
// forward, here out of the minimised state that Help leaves it in.
TEST_F(ProgramHandoverTest, AStartWithoutFilesBringsTheMainWindowForward)
{
    SecondStart second;
    bool minimisedBefore = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = SessionMainWindow();
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        minimisedBefore = window->isMinimized();
        second.Start(QStringLiteral(DROPVANE_PROGRAM), {});
    });
    bool minimisedAfter = true;
    ExitWhen([&] {
        if (!second.Ended())
            return false;
        minimisedAfter = SessionMainWindow()->isMinimized();
        return true;
    });

    EXPECT_EQ(RunProgram({QStringLiteral("dropvane")}, RecordThenRun()), 0);

    EXPECT_EQ(second.process.exitCode(), 0) << second.process.readAllStandardError().toStdString();
    EXPECT_TRUE(minimisedBefore);
    EXPECT_FALSE(minimisedAfter);
    EXPECT_TRUE(sessions.isEmpty());
}
