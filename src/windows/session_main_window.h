#pragma once

class QWidget;

// The session windows reach the main window by its name, so they work with whatever stands in for it.
QWidget* SessionMainWindow();
// Repaints the main window's drop picture `Image1` at once; nothing happens when there is none.
void RepaintDropPicture();
