#pragma once

class QString;
class QUrl;

// Opens a page or file with the desktop's default program; the page opener's result is not examined.
void OpenWithDesktop(const QUrl& url);
// False when the desktop has no program for it.
bool OpenLocalFileWithDesktop(const QString& path);
