#pragma once

class QMessageBox;
class QString;

// Puts a session's question to the user: a Warning box with Ok and Cancel, its Ok named goOnText and its
// Cancel "Cancel Session", which is the default and what Esc and the close box answer. The caller makes
// the box (title, text, anything it adds such as a checkbox). True when the user chose to go on and the
// program is not ending.
bool AskSessionQuestion(QMessageBox& box, const QString& goOnText);
