#include "windows/ftp_log.h"

#include "platform/twips.h"
#include "widgets/picture_box.h"
#include "windows/form_controls.h"
#include "windows/form_geometry.h"
#include "windows/form_window_setup.h"
#include "windows/ftp_status.h"
#include "windows/place_window.h"
#include "windows/session_main_window.h"
#include "windows/session_window_controller.h"

#include <QCloseEvent>
#include <QPlainTextEdit>

namespace {
FTPLog* loadedLogWindow = nullptr;
constexpr int kText1MarginTwips = 100;
} // namespace

FTPLog::FTPLog()
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    SetUpFormWindow(this, "FTPLog", QStringLiteral("Dropvane - FTP Log"));
    resize(TwipsSize(4710, 3720));

    Text1 = PlaceControl(new QPlainTextEdit(this), "Text1", {0, 120, 4695, 3495});
    // Both scroll bars: long lines scroll sideways instead of wrapping.
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

FTPLog::~FTPLog()
{
    if (loadedLogWindow == this)
        loadedLogWindow = nullptr;
}

void FTPLog::Load()
{
    PlaceWindow(this);
    RepaintDropPicture();
}

void FTPLog::FitText1()
{
    const double clientWidth = PixelsToTwips(width());
    const double clientHeight = PixelsToTwips(height());
    // A client area under twice the margin (a window shrunk that far) would give a negative size: the
    // box then keeps its last good place.
    if (clientWidth < 2 * kText1MarginTwips || clientHeight < 2 * kText1MarginTwips)
        return;
    Text1->setGeometry(TwipsToPixels(kText1MarginTwips), TwipsToPixels(kText1MarginTwips),
                       TwipsToPixels(clientWidth - 2 * kText1MarginTwips),
                       TwipsToPixels(clientHeight - 2 * kText1MarginTwips));
}

void FTPLog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitText1();
}

void FTPLog::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (loadedLogWindow == this)
        loadedLogWindow = nullptr;
    // Only a status window that is loaded: closing the log never loads one.
    if (FTPStatus* statusWindow = LoadedStatusWindow())
        statusWindow->Picture1->repaint();
    RepaintDropPicture();
}

FTPLog* LoadedLogWindow()
{
    return loadedLogWindow;
}

FTPLog& ShowLogWindow()
{
    if (loadedLogWindow) {
        loadedLogWindow->show();
        loadedLogWindow->raise();
        return *loadedLogWindow;
    }
    loadedLogWindow = new FTPLog;
    loadedLogWindow->Load();
    loadedLogWindow->show();
    loadedLogWindow->raise();
    return *loadedLogWindow;
}

void ShowSessionLog(const SessionHandle* session)
{
    FTPLog& logWindow = ShowLogWindow();
    logWindow.Text1->setPlainText(session ? ProgramSessionLog() : QString());
}
