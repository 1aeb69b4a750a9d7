#pragma once

#include <QRect>

class QWidget;

// A window's outer place and size (borders and caption included), in twips.
struct TwipsPlace
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// Where a window other than the main window goes, in pixels: centred over the main window. A main window
// whose left (top) edge is at 0 or beyond the screen's edge sends it to x = 0 (y = 0). The sum is taken in
// single precision; the size stays the window's own. The place is not kept inside the screen.
QRect CentredPlacement(const TwipsPlace& window, const TwipsPlace& mainWindow);
// The pixel rectangle of a place in twips (halves to even).
QRect PixelPlacement(const TwipsPlace& place);
// The outer place of a window in twips.
TwipsPlace OuterPlace(const QWidget* window);

// Moves a window so that its outer rectangle is centred on the primary screen's available area. A window
// not framed yet is centred again once the window manager has framed it.
void CentreOnPrimaryScreen(QWidget* window);

// Gives a window its place: any window but `frmMain` is centred over `frmMain` (left where it is when
// there is no main window); `frmMain` keeps its own place. Either way the window becomes topmost, is
// shown without being activated when it is hidden, and keeps its size. Then the main window's drop
// picture is repainted.
void PlaceWindow(QWidget* window);
