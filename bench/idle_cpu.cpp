// How much processor time the program uses while it waits for a drop: the real main window and the
// real drop loop, idle for 10 s under the offscreen platform. A loop that spins on processEvents
// without waiting, run for 1 s in the same process, is the reference for what busy polling costs on
// this machine. Target: the idle loop uses under 1% of one core.

#include "engine/drop_loop.h"
#include "platform/unwind.h"
#include "windows/frm_main.h"
#include "windows/program_session_windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {
constexpr int kIdleMs = 10000;
constexpr int kBusyMs = 1000;
constexpr int kSettleMs = 500; // the window's first show and paint are not idling
constexpr double kTargetShare = 0.01;

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Span
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double ShareOfOneCore() const { return wallSeconds > 0 ? cpuSeconds / wallSeconds : 0; }
};

class SpanClock
{
public:
    void Start()
    {
        cpuAtStart = ProcessCpuSeconds();
        wall.start();
    }
    Span Stop() const { return {ProcessCpuSeconds() - cpuAtStart, double(wall.nsecsElapsed()) / 1e9}; }

private:
    double cpuAtStart = 0;
    QElapsedTimer wall;
};

Span BusyPoll()
{
    SpanClock clock;
    clock.Start();
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < kBusyMs)
        QCoreApplication::processEvents();
    return clock.Stop();
}

// Settings and data go to a folder of their own, never the user's.
void UseTemporaryHome(const QTemporaryDir& home)
{
    const QString config = home.path() + QStringLiteral("/config");
    const QString data = home.path() + QStringLiteral("/data");
    QDir().mkpath(config);
    QDir().mkpath(data);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("HOME", QFile::encodeName(home.path()));
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    UseTemporaryHome(home);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dropvane"));
    QApplication::setOrganizationName(QStringLiteral("Dropvane"));
    QApplication::setQuitOnLastWindowClosed(false);

    frmMain mainWindow;
    mainWindow.Load();

    const Span busy = BusyPoll();

    SpanClock idleClock;
    Span idle;
    QTimer::singleShot(kSettleMs, Qt::PreciseTimer, [&] {
        idleClock.Start();
        QTimer::singleShot(kIdleMs, Qt::PreciseTimer, [&] {
            idle = idleClock.Stop();
            MarkProgramExit();
        });
    });
    RunDropLoop(mainWindow.SessionWindows());

    const double ratio = busy.ShareOfOneCore() > 0 ? idle.ShareOfOneCore() / busy.ShareOfOneCore() : 0;
    const bool met = idle.ShareOfOneCore() < kTargetShare;
    std::printf("idle_cpu: idle drop loop, %.2f s: %.1f ms processor time = %.3f%% of one core\n", idle.wallSeconds,
                idle.cpuSeconds * 1e3, idle.ShareOfOneCore() * 100);
    std::printf("idle_cpu: reference busy poll, %.2f s: %.1f ms processor time = %.1f%% of one core\n",
                busy.wallSeconds, busy.cpuSeconds * 1e3, busy.ShareOfOneCore() * 100);
    std::printf("idle_cpu: idle / busy poll = %.5f; target under %.0f%% of one core: %s\n", ratio, kTargetShare * 100,
                met ? "met" : "NOT MET");
    return met ? 0 : 1;
}
