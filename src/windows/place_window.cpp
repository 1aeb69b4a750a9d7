#include "windows/place_window.h"

#include "platform/twips.h"
#include "windows/session_main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

QRect CentredPlacement(const TwipsPlace& window, const TwipsPlace& mainWindow)
{
    const float x = mainWindow.left > 0 ? mainWindow.left + mainWindow.width / 2 - window.width / 2 : 0.0F;
    const float y = mainWindow.top > 0 ? mainWindow.top + mainWindow.height / 2 - window.height / 2 : 0.0F;
    return PixelPlacement({x, y, window.width, window.height});
}

QRect PixelPlacement(const TwipsPlace& place)
{
    return {TwipsToPixels(place.left), TwipsToPixels(place.top), TwipsToPixels(place.width),
            TwipsToPixels(place.height)};
}

TwipsPlace OuterPlace(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    return {static_cast<float>(PixelsToTwips(outer.x())), static_cast<float>(PixelsToTwips(outer.y())),
            static_cast<float>(PixelsToTwips(outer.width())), static_cast<float>(PixelsToTwips(outer.height()))};
}

namespace {

// A window's move places its frame's top-left corner; the size is the outer one once the frame is known.
void MoveCentredOnPrimaryScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), window->frameGeometry().size());
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}

bool FrameKnown(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->isVisible() && !handle->frameMargins().isNull();
}

// Until the window manager has framed a window its outer size is its client size alone, and a window
// centred by that sits half a caption too low. This centres it again, once, when the frame is known.
// A window manager that draws no frame never tells one: then it gives up after a while.
class RecentreWhenFramed : public QObject
{
public:
    explicit RecentreWhenFramed(QWidget* window)
        : QObject(window)
        , window(window)
    {
        window->installEventFilter(this);
        QTimer::singleShot(kGiveUpMilliseconds, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
            if (watched == window && FrameKnown(window)) {
                window->removeEventFilter(this);
                MoveCentredOnPrimaryScreen(window);
                deleteLater();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int kGiveUpMilliseconds = 3000;
    QWidget* window;
};

} // namespace

void CentreOnPrimaryScreen(QWidget* window)
{
    MoveCentredOnPrimaryScreen(window);
    if (!FrameKnown(window))
        new RecentreWhenFramed(window);
}

namespace {

void MakeTopmost(QWidget* window)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing the flags of a shown window hides it.
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (wasVisible)
        window->show();
}

void ShowWithoutActivating(QWidget* window)
{
    if (!window->isVisible()) {
        const bool hadAttribute = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, hadAttribute);
    }
}

} // namespace

void PlaceWindow(QWidget* window)
{
    if (!window)
        return;
    MakeTopmost(window);
    ShowWithoutActivating(window);

    if (window->objectName() == QLatin1String("frmMain")) {
        window->move(PixelPlacement(OuterPlace(window)).topLeft());
    } else if (const QWidget* mainWindow = SessionMainWindow()) {
        window->move(CentredPlacement(OuterPlace(window), OuterPlace(mainWindow)).topLeft());
    }
    RepaintDropPicture();
}
