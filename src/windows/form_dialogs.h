#pragma once

class QDialog;
class QString;

// The width a window needs for its frame to show `title` whole: the title in the desktop's general font,
// bold as window managers draw titles, and room for the frame's icon and buttons beside it.
int TitleRoomWidth(const QString& title);

// Readies a modal input box or message box the forms open: the forms' usual face, and at least the width
// its title needs (both size themselves to their texts, which can be shorter than their titles).
void PrepareFormDialog(QDialog* dialog);
