#pragma once

class QString;
class QUrl;

// Opens a page or file with the desktop's default program; the result is not examined.
void OpenWithDesktop(const QUrl& url);
void OpenLocalFileWithDesktop(const QString& path);
