// How soon a session reaches the server once the user says Yes: from the click on Yes in the upload
// confirmation to the server's accept of the control connection. Each sample is a process of its own,
// started as the user starts the program with a file on the command line: RunProgram, the real main
// window and drop loop, a settings folder of its own with one profile for a local server, the file taken
// as the first drop. Once the confirmation has been on screen for a moment, a mouse press and release
// are posted to its Yes button; a thread of the case's own, blocked in accept() on 127.0.0.1, notes when
// the connection arrives and never greets, and the case ends there.
//
// Printed: the median of 10 samples (the fastest and slowest beside it) of Yes -> accept, and of Yes ->
// the status window shown, on the offscreen platform and, when DISPLAY is set (for instance under
// tests/support/with_window_manager.sh), on that display with its window manager. Target: Yes -> accept
// under 20 ms. Figures only: nothing here fails for a missed target.

#include "common/bench_ftp.h"
#include "common/bench_process.h"
#include "common/program_side.h"
#include "platform/unwind.h"
#include "settings/settings_store.h"
#include "windows/ftp_status.h"
#include "windows/program_run.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
const QString kProfile = QStringLiteral("Start benchmark");
constexpr int kSamples = 10;
constexpr double kTargetMs = 20;
// How long the confirmation stays on screen before the click: a user reads it first, and whatever the
// program's start left to do has settled by then.
constexpr int kReadingMs = 300;
constexpr int kCaseLimitMs = 20000;
constexpr qint64 kFileBytes = qint64(1) << 20;

double SteadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A listening socket on 127.0.0.1 whose thread blocks in accept() and notes when the first connection
// arrived. The connection is held open, never greeted, until the listener goes.
class AcceptStamp
{
public:
    AcceptStamp()
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 4) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        watcher = std::thread([this] { Watch(); });
    }
    ~AcceptStamp()
    {
        stop = true;
        if (watcher.joinable())
            watcher.join();
        if (accepted >= 0)
            ::close(accepted);
        if (listener >= 0)
            ::close(listener);
    }
    AcceptStamp(const AcceptStamp&) = delete;
    AcceptStamp& operator=(const AcceptStamp&) = delete;

    bool Listening() const { return port != 0; }
    quint16 Port() const { return port; }
    // When the connection was accepted (steady clock, ms), or a negative number while none came.
    double AcceptedAtMs() const { return acceptedAt.load(); }

private:
    void Watch()
    {
        pollfd wanted{listener, POLLIN, 0};
        while (!stop) {
            // A short poll so the destructor's stop is seen; accept() itself follows the connection at once.
            if (::poll(&wanted, 1, 20) <= 0)
                continue;
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            acceptedAt = SteadyMs();
            accepted = connection;
            return;
        }
    }

    int listener = -1;
    int accepted = -1;
    quint16 port = 0;
    std::atomic<bool> stop{false};
    std::atomic<double> acceptedAt{-1};
    std::thread watcher;
};

// The confirmation when it is the modal window and the user can see it.
QMessageBox* ShownConfirmation()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
        return nullptr;
    return box;
}

// A mouse press and release on the middle of a button, as the window system hands a click over.
void PostClick(QAbstractButton* button)
{
    const QPointF centre(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(centre);
    QCoreApplication::postEvent(
        button,
        new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        button,
        new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

struct Sample
{
    bool ok = false;
    QString why;
    double acceptMs = -1;
    double statusShownMs = -1;
};

// Watches the program from a 1 ms timer on its user-interface thread: clicks Yes once the confirmation
// has been shown for a while, notes when the status window shows, and ends the program once the server
// has the connection.
class StartWatcher
{
public:
    explicit StartWatcher(const AcceptStamp& server)
        : server(server)
    {
        QObject::connect(&poll, &QTimer::timeout, [this] { Look(); });
        poll.start(1);
        startedAt = SteadyMs();
    }

    Sample sample;

private:
    void Look()
    {
        const double now = SteadyMs();
        if (yesAt < 0) {
            QMessageBox* box = ShownConfirmation();
            if (box && shownAt < 0)
                shownAt = now;
            if (box && now - shownAt >= kReadingMs) {
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                if (!yes)
                    return Finish(QStringLiteral("unexpected message: ") + box->text().simplified());
                yesAt = SteadyMs();
                PostClick(yes);
            }
        } else {
            const FTPStatus* status = LoadedStatusWindow();
            if (sample.statusShownMs < 0 && status && status->isVisible())
                sample.statusShownMs = now - yesAt;
            const double accepted = server.AcceptedAtMs();
            if (accepted >= 0 && sample.statusShownMs >= 0) {
                sample.acceptMs = accepted - yesAt;
                sample.ok = true;
                return Finish({});
            }
        }
        if (now - startedAt > kCaseLimitMs)
            Finish(yesAt < 0 ? QStringLiteral("no confirmation showed") : QStringLiteral("no connection came"));
    }

    void Finish(const QString& why)
    {
        sample.why = why;
        poll.stop();
        MarkProgramExit();
    }

    const AcceptStamp& server;
    QTimer poll;
    double startedAt = 0;
    double shownAt = -1;
    double yesAt = -1;
};

void PrintSample(const Sample& sample)
{
    std::printf("sample: ok=%d accept=%.3f status=%.3f why=%s\n", sample.ok ? 1 : 0, sample.acceptMs,
                sample.statusShownMs, qPrintable(sample.why));
    std::fflush(stdout);
}

// One sample, in this process: the program as main starts it, with one file on its command line.
int RunSample(int argc, char** argv)
{
    QTemporaryDir folder;
    for (const char* sub : {"config", "data", "runtime"})
        QDir().mkpath(folder.filePath(QString::fromLatin1(sub)));
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.filePath(QStringLiteral("runtime"))));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dropvane"));
    QApplication::setOrganizationName(QStringLiteral("Dropvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("dropvane"));
    QApplication::setQuitOnLastWindowClosed(false);

    Sample sample;
    AcceptStamp server;
    const QString file = folder.filePath(QStringLiteral("upload.bin"));
    if (!server.Listening()) {
        sample.why = QStringLiteral("the local listener did not start");
    } else if (!MakeFile(file, kFileBytes)) {
        sample.why = QStringLiteral("cannot write the file to upload");
    } else {
        SettingsStore store;
        if (!WritePlainBenchProfile(store, kProfile,
                                    {QString::number(server.Port()), QStringLiteral("bench"), QStringLiteral("secret")},
                                    QStringLiteral("/"))) {
            sample.why = QStringLiteral("the password could not be stored");
        } else {
            StartWatcher watcher(server);
            RunProgram({QStringLiteral("dropvane"), file});
            sample = watcher.sample;
        }
    }
    PrintSample(sample);
    return 0;
}

struct Figures
{
    std::vector<double> accept;
    std::vector<double> status;
    QString why;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Figures Measure(const QString& self, const char* platform)
{
    qputenv("QT_QPA_PLATFORM", platform);
    Figures figures;
    for (int k = 0; k < kSamples; ++k) {
        const ChildRun run = RunChild(self, {QStringLiteral("--sample")});
        const QString prefix = QStringLiteral("sample:");
        if (!run.started || FieldOf(run.output, prefix, QStringLiteral("ok")) != QLatin1String("1")) {
            figures.why = FieldOf(run.output, prefix, QStringLiteral("why"));
            if (figures.why.isEmpty())
                figures.why = QStringLiteral("the sample's process ended with %1").arg(run.exitCode);
            return figures;
        }
        figures.accept.push_back(FieldOf(run.output, prefix, QStringLiteral("accept")).toDouble());
        figures.status.push_back(FieldOf(run.output, prefix, QStringLiteral("status")).toDouble());
    }
    return figures;
}

void Report(const char* label, const Figures& figures)
{
    if (figures.accept.empty()) {
        std::printf("start_latency: %-32s not measured: %s\n", label, qPrintable(figures.why));
        return;
    }
    const double accept = Median(figures.accept);
    const auto [fastest, slowest] = std::minmax_element(figures.accept.begin(), figures.accept.end());
    std::printf("start_latency: %-32s Yes -> accept %6.1f ms (%.1f .. %.1f), median of %zu; target under %.0f "
                "ms: %s; Yes -> status window shown %6.1f ms\n",
                label, accept, *fastest, *slowest, figures.accept.size(), kTargetMs,
                accept < kTargetMs ? "met" : "NOT MET", Median(figures.status));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--sample"))
        return RunSample(argc, argv);
    const QByteArray display = qgetenv("DISPLAY");
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    Report("offscreen", Measure(self, "offscreen"));
    if (display.isEmpty()) {
        std::printf("start_latency: under a window manager not measured: DISPLAY is not set (run it under "
                    "tests/support/with_window_manager.sh)\n");
    } else {
        Report(qPrintable(QStringLiteral("display %1, window manager").arg(QString::fromLocal8Bit(display))),
               Measure(self, "xcb"));
    }
    // Figures, not a verdict: a missed target does not fail the run.
    return 0;
}
