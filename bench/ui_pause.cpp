// How long the user-interface thread goes without running its event loop while a session works, and
// how soon Abort ends a session that waits on the network. Each case runs in a process of its own: the
// real main window offscreen, a settings folder of its own with one profile, a drop pushed into the drop
// queue with the confirmation answered Yes, and the real drop loop.
//
// Longest pause: the largest gap between two firings of a 10 ms timer on the user-interface thread,
// from the drop (or the click on Save) to the end of the case. Target: under 50 ms in each of
//   upload 1 GiB      one 1 GiB file to the local vsftpd that bench/run starts, until the summary shows
//   folder 20000      one folder of 20000 small files to the same vsftpd, until the summary shows
//   hung server       a server that greets and then never answers: 3 s after it has the login name,
//                     Abort ends the session
//   hung keyring      Save of a profile with a typed password while the keyring takes the call and never
//                     answers (the keyring's time-out cut to 5 s so the case ends; the wait is the same)
// Abort's answer: from the click on Abort to the session's end, that is the error window shown and none
// of the process's TCP connections left open (the longest pause meanwhile beside it). Target: under
// 100 ms in each of
//   connect, silent  a server that accepts the connection and never greets
//   login, no end    a server whose reply to the login name is a multi-line reply that never ends
//   stalled send     a server that never reads the upload's data connection
// The click is a mouse press and release posted to the Abort button from another thread at the chosen
// moment, so it waits in the queue exactly as long as the user-interface thread does not look.
// Figures only: nothing here fails for a missed target. A case that could not run says so and why.

#include "common/bench_ftp.h"
#include "common/bench_process.h"
#include "common/program_side.h"
#include "engine/drop_loop.h"
#include "engine/session.h"
#include "platform/drop_queue.h"
#include "platform/unwind.h"
#include "settings/keyring_notes.h"
#include "settings/keyring_password.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"
#include "settings/transfer_mode.h"
#include "windows/dropvane_message.h"
#include "windows/frm_main.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"
#include "windows/program_session_windows.h"

#ifdef DROPVANE_BENCH_TEST_SUPPORT
#include "support/ftp_server_fixture.h"
#include "support/keyring_daemon.h"
#endif

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

namespace {
const QString kProfile = QStringLiteral("Pause benchmark");
constexpr qint64 kBig = qint64(1) << 30;
constexpr int kTreeFolders = 100;
constexpr int kTreeFilesPerFolder = 200;
constexpr int kTreeFiles = kTreeFolders * kTreeFilesPerFolder;
constexpr double kPauseTargetMs = 50;
constexpr double kAbortTargetMs = 100;
constexpr int kTickMs = 10;
constexpr int kHangMs = 3000;
constexpr int kKeyringTimeoutMs = 5000;
// How long after the server has the command the click on Abort comes.
constexpr int kClickAfterMs = 1000;
// A case's end, whatever happens: no session of these takes longer.
constexpr int kCaseLimitMs = 600000;
constexpr int kAbortAnswerLimitMs = 40000;

// The largest gap between two firings of a 10 ms timer, between Start and Stop.
class GapMeter
{
public:
    GapMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start()
    {
        clock.start();
        last = 0;
        timer.start(kTickMs);
    }
    void Stop()
    {
        Tick();
        timer.stop();
    }
    double LongestMs() const { return double(longest) / 1e6; }

private:
    void Tick()
    {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

bool WriteProfile(const BenchLogin& server, const QString& startDirectory)
{
    SettingsStore store;
    return WritePlainBenchProfile(store, kProfile, server, startDirectory);
}

// What a case measured, as the child prints it and the parent reads it.
struct Outcome
{
    bool ok = false;
    QString why;
    double gapMs = -1;
    double abortMs = -1;
    QString note;
};

void PrintOutcome(const Outcome& outcome)
{
    std::printf("case: ok=%d gap=%.1f abort=%.1f note=%s why=%s\n", outcome.ok ? 1 : 0, outcome.gapMs, outcome.abortMs,
                qPrintable(QString(outcome.note).replace(QLatin1Char(' '), QLatin1Char('_'))), qPrintable(outcome.why));
}

// Runs one session from a drop: answers the confirmation, ends the drop loop when the summary shows, an
// error window shows, or the case says so. While it runs, a 10 ms timer measures the longest gap.
class SessionCase
{
public:
    // Called on every look (every 1 ms of a free user-interface thread); returns true to end the case.
    std::function<bool(SessionCase&)> onLook;

    SessionCase()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] { Look(); });
    }

    void Run(DropLoopWindows& windows, const QStringList& dropPaths)
    {
        clock.start();
        meter.Start();
        poll.start(1);
        DropQueue::Instance().Push(dropPaths);
        RunDropLoop(windows, [this](Session& session, const UploadList& uploadList) {
            // Counted as the session ended, however it ended.
            struct NoteAtEnd
            {
                const Session& session;
                qint64& uploaded;
                ~NoteAtEnd() { uploaded = session.Record().UploadedFileCount; }
            } note{session, uploadedFileCount};
            RunSession(session, uploadList);
        });
        meter.Stop();
    }

    void Finish(bool succeeded, const QString& reason)
    {
        if (done)
            return;
        done = true;
        ok = succeeded;
        why = reason;
        poll.stop();
        MarkProgramExit();
    }

    bool SummaryShown() const
    {
        FTPStatus* status = LoadedStatusWindow();
        return status && status->Close->isEnabled() && status->Status->text().endsWith(QStringLiteral("Uploaded."));
    }
    static bool ErrorShown()
    {
        FTPError* error = LoadedErrorWindow();
        return error && error->isVisible();
    }
    static QString ErrorText() { return LoadedErrorWindow()->label1->toPlainText().simplified(); }

    GapMeter meter;
    QElapsedTimer clock;
    bool done = false;
    qint64 uploadedFileCount = 0;
    bool ok = false;
    QString why;

private:
    void Look()
    {
        if (done)
            return;
        QString unexpected;
        if (AnswerUploadConfirmation(unexpected)) {
            if (!unexpected.isEmpty())
                Finish(false, unexpected);
            return;
        }
        if (onLook && onLook(*this))
            return;
        if (clock.elapsed() > kCaseLimitMs)
            Finish(false, QStringLiteral("the session did not end in time"));
    }

    QTimer poll;
};

// The case's own settings folder, QApplication and profile; the drop paths start at "/".
class ProgramUnderTest
{
public:
    ProgramUnderTest(int& argc, char** argv)
        : app(argc, argv)
    {
        QDir().mkpath(settings.path() + QStringLiteral("/config"));
        QDir().mkpath(settings.path() + QStringLiteral("/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path() + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(settings.path() + QStringLiteral("/data")));
        QApplication::setApplicationName(QStringLiteral("Dropvane"));
        QApplication::setOrganizationName(QStringLiteral("Dropvane"));
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Writes the profile and loads the main window. False when the password could not be stored.
    bool Open(const BenchLogin& server)
    {
        if (!WriteProfile(server, QStringLiteral("/")))
            return false;
        window = std::make_unique<frmMain>();
        window->Load();
        return true;
    }

    QTemporaryDir settings;
    QApplication app;
    std::unique_ptr<frmMain> window;
};

BenchLogin VsftpdBenchLogin(const BenchServer& server)
{
    return BenchLogin{server.port, server.user, server.password};
}

// A drop to vsftpd, measured until the summary shows; the uploaded copy is removed afterwards (the
// program mirrors the local path below the server's root).
Outcome UploadToVsftpd(ProgramUnderTest& program, const QString& dropPath)
{
    BenchServer server;
    if (!server.FromEnvironment("ui_pause"))
        return Outcome{false, QStringLiteral("no vsftpd: run it by bench/run"), -1, -1, {}};
    if (!program.Open(VsftpdBenchLogin(server)))
        return Outcome{false, QStringLiteral("the password could not be stored"), -1, -1, {}};
    SessionCase session;
    session.onLook = [](SessionCase& c) {
        if (c.SummaryShown())
            c.Finish(true, {});
        else if (SessionCase::ErrorShown())
            c.Finish(false, SessionCase::ErrorText());
        return c.done;
    };
    session.Run(program.window->SessionWindows(), {dropPath});
    const QString done = QStringLiteral("%1 files in %2 s")
                             .arg(session.uploadedFileCount)
                             .arg(double(session.clock.elapsed()) / 1000, 0, 'f', 1);
    RemoveTree(server.root + QLatin1Char('/') + dropPath.section(QLatin1Char('/'), 1, 1));
    return Outcome{session.ok, session.why, session.meter.LongestMs(), -1, done};
}

Outcome UploadBig(ProgramUnderTest& program)
{
    ScratchFolder scratch(kBig);
    const QString file = scratch.FilePath(QStringLiteral("big.bin"));
    if (!scratch.Valid() || !MakeFile(file, kBig))
        return Outcome{false, QStringLiteral("cannot write the 1 GiB file"), -1, -1, {}};
    return UploadToVsftpd(program, file);
}

Outcome UploadTree(ProgramUnderTest& program)
{
    ScratchFolder scratch(qint64(kTreeFiles) * 4096);
    if (!scratch.Valid())
        return Outcome{false, QStringLiteral("no scratch folder for the tree"), -1, -1, {}};
    const QString top = scratch.FilePath(QStringLiteral("tree"));
    for (int folder = 0; folder < kTreeFolders; ++folder) {
        const QString path = top + QStringLiteral("/folder%1").arg(folder, 3, 10, QLatin1Char('0'));
        if (!QDir().mkpath(path))
            return Outcome{false, QStringLiteral("cannot make the folder tree"), -1, -1, {}};
        for (int file = 0; file < kTreeFilesPerFolder; ++file)
            if (!MakeFile(path + QStringLiteral("/file%1.bin").arg(file, 3, 10, QLatin1Char('0')), 64))
                return Outcome{false, QStringLiteral("cannot make the folder tree"), -1, -1, {}};
    }
    // Every active-mode file leaves a port in TIME_WAIT; past some 12000 new connections cost more.
    WaitForTimeWaitBelow(kTimeWaitLimit, kTimeWaitMaxSeconds);
    return UploadToVsftpd(program, top);
}

#ifdef DROPVANE_BENCH_TEST_SUPPORT
// This process's TCP sockets that are not listening, from /proc: the session's connections still open.
int OpenTcpConnections()
{
    QSet<QByteArray> inodes;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // st 0A is LISTEN, 06 TIME_WAIT and 07 CLOSE hold no socket of ours open.
            if (fields.size() > 9 && fields[3] != "0A" && fields[3] != "06" && fields[3] != "07")
                inodes.insert(fields[9]);
        }
    }
    int open = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.contains(QLatin1String("socket:[")))
            open += inodes.contains(target.section(QLatin1Char('['), 1).chopped(1).toLatin1());
    }
    return open;
}

double SteadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A mouse press and release on the middle of a button, made on the user-interface thread (an event
// may make the pointing device, a child of the application) and posted later from another.
struct PreparedClick
{
    explicit PreparedClick(QPushButton* button)
        : target(button)
    {
        const QPointF centre(button->width() / 2.0, button->height() / 2.0);
        const QPointF global = button->mapToGlobal(centre);
        press
            = new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        release
            = new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    }
    // Thread-safe: the events wait in the button's queue for as long as its thread does not look.
    void Post()
    {
        QCoreApplication::postEvent(target, press);
        QCoreApplication::postEvent(target, release);
    }
    QPushButton* target;
    QMouseEvent* press;
    QMouseEvent* release;
};

bool ServerHas(const FtpServerFixture& server, const QString& command)
{
    const QStringList commands = server.Commands();
    return std::any_of(commands.begin(), commands.end(),
                       [&](const QString& line) { return line.startsWith(command, Qt::CaseInsensitive); });
}

// A drop of a small (or, for a stalled send, larger) file onto a pyftpdlib server that misbehaves. A
// thread of its own, which the user-interface thread cannot hold up, clicks Abort once the server has
// received waitFor (an empty text: once the status window is there) and clickAfterMs more have passed.
// The case measures the longest gap from the drop to the session's end, and the time from the click to
// the error window shown with no connection of the process left open.
Outcome AbortAgainst(ProgramUnderTest& program, FtpServerOptions options, const QString& waitFor, qint64 fileBytes,
                     int clickAfterMs)
{
    FtpServerFixture server(options);
    if (!server.Start())
        return Outcome{false, QStringLiteral("the test server did not start: ") + server.ErrorText(), -1, -1, {}};
    if (!program.Open(BenchLogin{server.PortText(), server.User(), server.Password()}))
        return Outcome{false, QStringLiteral("the password could not be stored"), -1, -1, {}};
    QTemporaryDir local;
    const QString file = local.filePath(QStringLiteral("upload.bin"));
    if (!MakeFile(file, fileBytes))
        return Outcome{false, QStringLiteral("cannot write the file to upload"), -1, -1, {}};

    std::unique_ptr<PreparedClick> click;
    std::atomic<PreparedClick*> armed{nullptr};
    std::atomic<bool> stop{false};
    std::atomic<double> clickedAt{-1};
    std::thread clicker([&] {
        while (!stop && !armed)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while (!stop && !waitFor.isEmpty() && !ServerHas(server, waitFor))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double at = SteadyMs() + clickAfterMs;
        while (!stop && SteadyMs() < at)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (stop)
            return;
        clickedAt = SteadyMs();
        armed.load()->Post();
    });

    SessionCase session;
    double answerMs = -1;
    session.onLook = [&](SessionCase& c) {
        FTPStatus* status = LoadedStatusWindow();
        if (!click && status) {
            if (!status->Abort->isEnabled()) {
                c.Finish(false, QStringLiteral("Abort is not enabled while the session waits"));
                return true;
            }
            click = std::make_unique<PreparedClick>(status->Abort);
            armed = click.get();
        }
        const double clicked = clickedAt;
        if (clicked < 0) {
            if (SessionCase::ErrorShown())
                c.Finish(false, QStringLiteral("the session ended by itself first: ") + SessionCase::ErrorText());
            return c.done;
        }
        if (SessionCase::ErrorShown() && OpenTcpConnections() == 0) {
            answerMs = SteadyMs() - clicked;
            c.Finish(true, {});
        } else if (SteadyMs() - clicked > kAbortAnswerLimitMs) {
            c.Finish(false, QStringLiteral("no answer to Abort within %1 s").arg(kAbortAnswerLimitMs / 1000));
        }
        return c.done;
    };
    session.Run(program.window->SessionWindows(), {file});
    stop = true;
    clicker.join();
    if (click && clickedAt < 0) {
        // Never posted: the events are still ours.
        delete click->press;
        delete click->release;
    }
    return Outcome{session.ok, session.why, session.meter.LongestMs(), answerMs, {}};
}

Outcome HungServer(ProgramUnderTest& program)
{
    return AbortAgainst(program, FtpServerOptions().SilentAfterGreeting(), QStringLiteral("USER"), 1024, kHangMs);
}

Outcome AbortSilentConnect(ProgramUnderTest& program)
{
    return AbortAgainst(program, FtpServerOptions().DelayGreeting(3600), QString(), 1024, kClickAfterMs);
}

Outcome AbortEndlessLogin(ProgramUnderTest& program)
{
    return AbortAgainst(program,
                        FtpServerOptions().DripReply(QStringLiteral("USER"), 0.1, "331-Still looking you up.\r\n"),
                        QStringLiteral("USER"), 1024, kClickAfterMs);
}

Outcome AbortStalledSend(ProgramUnderTest& program)
{
    // Far more than the system's buffers hold, so the send comes to wait.
    return AbortAgainst(program, FtpServerOptions().StallData(), QStringLiteral("STOR"), qint64(64) << 20,
                        kClickAfterMs);
}

// Save of a profile with a typed password while the keyring takes the call and never answers. The Save
// runs inside the button's handler; the gap is measured from the click until the saved message shows.
Outcome HungKeyring(ProgramUnderTest& program)
{
    KeyringDaemon keyring;
    if (!keyring.Error().isEmpty())
        return Outcome{false, QStringLiteral("no desktop keyring: ") + keyring.Error(), -1, -1, {}};
    if (!program.Open(BenchLogin{QStringLiteral("21"), QStringLiteral("nobody"), QString()}))
        return Outcome{false, QStringLiteral("the password could not be stored"), -1, -1, {}};
    if (!keyring.Stall())
        return Outcome{false, QStringLiteral("the keyring could not be made to hang: ") + keyring.Error(), -1, -1, {}};
    SetKeyringTimeout(std::chrono::milliseconds(kKeyringTimeoutMs));
    program.window->editor.password->setText(QStringLiteral("typed s3cret"));

    GapMeter meter;
    bool messageSeen = false;
    QString shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (DropvaneMessage* message = LoadedMessageWindow(); message && !messageSeen) {
            meter.Stop();
            messageSeen = true;
            shown = message->TheMessage->toPlainText().simplified();
        }
    });
    answer.start(1);
    meter.Start();
    PreparedClick(program.window->save_button).Post();
    QElapsedTimer clock;
    clock.start();
    while (!messageSeen && clock.elapsed() < kKeyringTimeoutMs * 3)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    answer.stop();
    if (!messageSeen)
        return Outcome{false, QStringLiteral("Save showed no message"), -1, -1, {}};
    // The saved message says the password stayed in the file because the keyring's time-out ran out.
    if (!shown.contains(KeptInFileNote(kProfile, {KeyringResult::Status::TimedOut, {}}).simplified()))
        return Outcome{false, QStringLiteral("the keyring answered: ") + shown, -1, -1, {}};
    return Outcome{true, {}, meter.LongestMs(), -1, QStringLiteral("Save took %1 ms").arg(clock.elapsed())};
}
#endif

struct Case
{
    const char* name;
    const char* label;
    bool abortCase;
    Outcome (*run)(ProgramUnderTest&);
};

const Case kCases[] = {
    {"upload_1gib", "upload 1 GiB (vsftpd)", false, UploadBig},
    {"folder_20000", "folder of 20000 files (vsftpd)", false, UploadTree},
#ifdef DROPVANE_BENCH_TEST_SUPPORT
    {"hung_server", "hung server (silent after the greeting)", false, HungServer},
    {"hung_keyring", "hung keyring (Save with a typed password)", false, HungKeyring},
    {"abort_connect", "Abort, connect to a silent server", true, AbortSilentConnect},
    {"abort_login", "Abort, login whose reply never ends", true, AbortEndlessLogin},
    {"abort_send", "Abort, stalled send", true, AbortStalledSend},
#endif
};

int RunCase(const QString& name)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char program[] = "dropvane-bench";
    char* argv[] = {program, nullptr};
    for (const Case& c : kCases) {
        if (name != QLatin1String(c.name))
            continue;
        ProgramUnderTest under(argc, argv);
        PrintOutcome(c.run(under));
        std::fflush(stdout);
        return 0;
    }
    return 2;
}

void Report(const Case& c, const ChildRun& run)
{
    const QString prefix = QStringLiteral("case:");
    if (!run.started || FieldOf(run.output, prefix, QStringLiteral("ok")) != QLatin1String("1")) {
        QString why = FieldOf(run.output, prefix, QStringLiteral("why"));
        if (why.isEmpty())
            why = QStringLiteral("the case's process ended with %1").arg(run.exitCode);
        std::printf("ui_pause: %-45s not measured: %s\n", c.label, qPrintable(why));
        return;
    }
    const double gap = FieldOf(run.output, prefix, QStringLiteral("gap")).toDouble();
    if (c.abortCase) {
        // The pause target is not this case's: the gap is printed beside the answer as a reference.
        const double abort = FieldOf(run.output, prefix, QStringLiteral("abort")).toDouble();
        std::printf("ui_pause: %-45s Abort's answer %8.1f ms; target under %.0f ms: %s (longest pause meanwhile "
                    "%.1f ms)\n",
                    c.label, abort, kAbortTargetMs, abort < kAbortTargetMs ? "met" : "NOT MET", gap);
        return;
    }
    const QString note
        = FieldOf(run.output, prefix, QStringLiteral("note")).replace(QLatin1Char('_'), QLatin1Char(' '));
    std::printf("ui_pause: %-45s longest pause %8.1f ms; target under %.0f ms: %s%s\n", c.label, gap, kPauseTargetMs,
                gap < kPauseTargetMs ? "met" : "NOT MET",
                note.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + note + ')'));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--case"))
        return RunCase(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("ui_pause: the real windows on the %s platform\n",
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "offscreen" : qgetenv("QT_QPA_PLATFORM").constData());
    for (const Case& c : kCases)
        Report(c, RunChild(self, {QStringLiteral("--case"), QString::fromLatin1(c.name)}));
#ifndef DROPVANE_BENCH_TEST_SUPPORT
    std::printf("ui_pause: hung server, hung keyring and the Abort cases not measured: built without the tests' "
                "support library (configure with -DDROPVANE_TESTS=ON)\n");
#endif
    // Figures, not a verdict: a missed target does not fail the run.
    return 0;
}
