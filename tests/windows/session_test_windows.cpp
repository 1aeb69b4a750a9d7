#include "session_test_windows.h"

#include "platform/frame_clock.h"
#include "windows/frm_main.h"
#include "windows/session_main_window.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTest>

std::unique_ptr<QWidget> ShowMainWindow()
{
    auto mainWindow = std::make_unique<frmMain>();
    mainWindow->Load();
    QApplication::processEvents();
    return mainWindow;
}

Session* HandedOverSession()
{
    auto* mainWindow = qobject_cast<frmMain*>(SessionMainWindow());
    return mainWindow ? dynamic_cast<Session*>(mainWindow->SessionWindows().HandedOverSession()) : nullptr;
}

WindowTestSession::WindowTestSession()
    : Session(windows.Events(), windows.Requests(), windows)
{
    windows.HandOverSession(this);
}

WindowTestSession::~WindowTestSession()
{
    windows.HandOverSession(nullptr);
}

void WindowTestSession::SetShownLog(const QStringList& lines)
{
    windows.Controller().StartSessionLog();
    for (const QString& line : lines)
        windows.Events().LogLine(line);
}

PaintCounter::PaintCounter(QWidget* widget)
    : QObject(widget)
{
    widget->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++count;
    return QObject::eventFilter(watched, event);
}

void FlushPostedEvents()
{
    QApplication::processEvents();
    // processEvents does not by itself carry out deleteLater() requests made outside a running
    // event loop, so they are sent explicitly. The second pass handles whatever the deletions
    // posted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void ProcessEventsForAFrame()
{
    QTest::qWait(static_cast<int>(2 * kFrameInterval.count()));
    FlushPostedEvents();
}

int LiveTopLevelCount(const QString& objectName)
{
    int count = 0;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == objectName)
            ++count;
    }
    return count;
}

int BluePixelCount(QWidget* widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // RGB32 pixels are read as fully opaque, as is qRgb's result, so only the colour
            // decides.
            if (image.pixel(x, y) == qRgb(0, 0, 255))
                ++count;
        }
    }
    return count;
}
