// The windows as a window manager frames them: run on an X display with openbox
// (tests/support/with_window_manager.sh); skipped on any other platform, such as the offscreen one of a
// plain test run.

#include "windows/frm_main.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool UnderWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Lets events through until the condition holds or five seconds have passed.
bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QTest::qWait(20);
    return condition();
}

bool Framed(const QWidget* window)
{
    return window->windowHandle() && window->windowHandle()->frameMargins().top() > 0;
}

int DistanceFromScreenCentre(const QWidget* window)
{
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    return (window->frameGeometry().center() - centre).manhattanLength();
}

// The window is framed with a caption bar and, once the frame is known, centred by its outer size.
void ExpectCentredWithItsFrame(QWidget* window)
{
    ASSERT_TRUE(WaitFor([window] { return Framed(window); })) << "the window manager framed no window";
    const QMargins frame = window->windowHandle()->frameMargins();
    EXPECT_GT(frame.top(), frame.bottom()) << "a caption bar above";
    EXPECT_TRUE(WaitFor([window] { return DistanceFromScreenCentre(window) <= 1; }))
        << "the outer rectangle lies " << DistanceFromScreenCentre(window) << " pixels off the centre";
}

} // namespace

TEST(WindowManager, TheMainWindowIsCentredWithItsFrame)
{
    if (!UnderWindowManager())
        GTEST_SKIP() << "needs an X display with a window manager";
    frmMain window;
    window.Load();
    ExpectCentredWithItsFrame(&window);
}

TEST(WindowManager, TheStatusWindowIsCentredWithItsFrame)
{
    if (!UnderWindowManager())
        GTEST_SKIP() << "needs an X display with a window manager";
    ShowStatusWindow(nullptr);
    FTPStatus* status = LoadedStatusWindow();
    ASSERT_NE(status, nullptr);
    ExpectCentredWithItsFrame(status);
    UnloadStatusWindow();
}
