#pragma once

class QWidget;

// The main window, found by its object name "frmMain" among the top-level windows and used as a plain
// QWidget; nullptr when there is none.
QWidget* SessionMainWindow();
// Repaints the main window's drop picture `Image1` at once; nothing happens when there is none.
void RepaintDropPicture();
// Sets the main window's state to normal: restores it when it is minimised (or maximised).
void SetMainWindowStateNormal();
// Gives the main window back (enables it) when no session runs, and returns it then; nullptr while a
// session runs, when only the session's own end or its Abort gives it back, or when there is none.
QWidget* EnableMainWindowUnlessSessionRuns();
