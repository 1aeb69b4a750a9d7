#pragma once

#include <QStringList>

class QWidget;

// What the file chooser picks: several files at once, or one folder.
enum class UploadChoice
{
    Files,
    Folder,
};

// Opens Qt's own file chooser (not the desktop's, so it looks and behaves the same everywhere) modal
// over parent, and returns the chosen paths; empty when it was cancelled. What it returns is taken as a
// drop of those paths.
QStringList ChooseUploadPaths(QWidget* parent, UploadChoice choice);

// The chooser's window titles.
QString UploadChooserTitle(UploadChoice choice);
