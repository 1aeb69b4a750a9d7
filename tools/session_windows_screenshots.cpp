// Draws the status window in the middle of a file, the log window and the error window as a session
// shows them, into <folder>/status-window.png, log-window.png and error-window.png. The settings go to
// a temporary folder, so the user's own profiles are never shown or touched.

#include "engine/session_windows.h"
#include "ftp/session_state.h"
#include "ftp/status_view.h"
#include "windows/frm_main.h"
#include "windows/ftp_error.h"
#include "windows/ftp_log.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Grabs the widget's own rendering, so the picture holds no window manager frame. The image format
// follows from the path's suffix.
bool Save(QWidget& window, const QString& path)
{
    // Pending events run first, then the event loop keeps turning for 200 ms, so late layout and
    // paint work lands before the grab.
    QApplication::processEvents();
    QTest::qWait(200);
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    // Declared before the application and the main window, so it is destroyed after them and the
    // folder outlasts both.
    QTemporaryDir settingsHome;
    // Both variables must be set before anything looks up a settings path.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(settingsHome.path() + QStringLiteral("/data")));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dropvane"));
    QApplication::setOrganizationName(QStringLiteral("Dropvane"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    frmMain window;
    window.Load();

    // The view is fetched after the window is shown and dereferenced at once, so it must exist by
    // then.
    CurrentSessionWindows()->ShowStatusWindow();
    StatusView& status = *CurrentStatusView();
    status.SetStatus(QStringLiteral("Uploading File"));
    status.SetCurrentFile(QStringLiteral("index.htm"));
    status.SetBarMin(0);
    // One more than the 10000 bytes in the text below: 8192 of 10001 fills about 81.9% of the bar.
    status.SetBarMax(10001);
    status.SetBarValue(8192);
    status.RefreshBar();
    status.SetBytesNow(QStringLiteral("8192 of 10000 Bytes (81%)"));
    bool saved = Save(*LoadedStatusWindow(), folder + QStringLiteral("/status-window.png"));

    // ShowSessionLog takes no text, so the shared session state is filled first.
    SessionState.SessionLog = QStringLiteral(
        "\r\nConnecting To ftp.example.org...\r\n220 Welcome\r\nUSER web\r\n331 Password required\r\n"
        "230 Logged in\r\nTYPE A\r\n200 Type set to A\r\nPORT 127,0,0,1,4,6\r\n200 PORT command successful\r\n"
        "STOR /public_html/index.htm\r\n150 Opening data connection");
    ShowSessionLog();
    // Save stands left of && so it still runs after an earlier picture failed.
    saved = Save(*LoadedLogWindow(), folder + QStringLiteral("/log-window.png")) && saved;

    SessionWindows& windows = *CurrentSessionWindows();
    windows.UnloadStatusWindow();
    windows.ShowErrorWindow();
    windows.PlaceErrorWindow();
    windows.SetErrorMessage(QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup "
                                           "and make sure you have a good network connection!"));
    saved = Save(*LoadedErrorWindow(), folder + QStringLiteral("/error-window.png")) && saved;
    // Exits with 0 only when all three pictures were written.
    return saved ? 0 : 1;
}
