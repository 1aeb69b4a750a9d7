#include "windows/place_window.h"

#include "platform/twips.h"
#include "windows/session_main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

void CentreOnPrimaryScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), window->frameGeometry().size());
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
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
