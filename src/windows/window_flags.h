#pragma once

#include <QSize>

class QWidget;

// Makes a secondary window a fixed-size dialog of the main window: transient for `frmMain` when there
// is one (MakeTransientForMainWindow), topmost, with a caption and a close box but no minimise or
// maximise box, and a client area of the given pixel size that the user cannot change.
void MakeFixedDialogWindow(QWidget* window, QSize clientSize);

// Keeps a top-level window above `frmMain` and out of the task bar by making it transient for it, without
// making it a child widget: a child window would be disabled whenever a session disables the main
// window, and destroyed with it. Nothing happens when there is no main window.
void MakeTransientForMainWindow(QWidget* window);
