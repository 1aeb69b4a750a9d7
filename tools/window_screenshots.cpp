// Draws the program's windows for the documentation, into <folder>: the main window with a few sample
// profiles in the full and the compact layout (main-window-full.png, main-window-compact.png), and the
// status window in the middle of a file, the log window and the error window as a session shows them
// (status-window.png, log-window.png, error-window.png). The settings go to a temporary folder, so the
// user's own profiles are never shown or touched.

#include "ftp/session_windows.h"
#include "ftp/session_state.h"
#include "ftp/status_view.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"
#include "windows/frm_main.h"
#include "windows/ftp_error.h"
#include "windows/ftp_log.h"
#include "windows/ftp_status.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

void StoreSample(SettingsStore& store, const QString& description, const QString& hostname, const QString& user,
                 const QString& startdir, const QString& mode)
{
    store.SaveValue(kServerNamesSection, description, kServerNamesValue);
    store.SaveValue(description, kHostnameKey, hostname);
    store.SaveValue(description, kPortKey, QStringLiteral("21"));
    store.SaveValue(description, kUsernameKey, user);
    store.SaveValue(description, kPasswordKey, EncodeStoredPassword(QStringLiteral("sample-password")));
    store.SaveValue(description, kStartdirKey, startdir);
    store.SaveValue(description, kBinarycheckKey, mode);
}

bool Save(QWidget& window, const QString& path)
{
    QApplication::processEvents();
    QTest::qWait(200);
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

bool SaveSessionWindows(const QString& folder)
{
    CurrentSessionWindows()->ShowStatusWindow();
    StatusView& status = *CurrentStatusView();
    status.SetStatus(QStringLiteral("Uploading File"));
    status.SetCurrentFile(QStringLiteral("index.htm"));
    status.SetBarMin(0);
    status.SetBarMax(10001);
    status.SetBarValue(8192);
    status.RefreshBar();
    status.SetBytesNow(QStringLiteral("8192 of 10000 Bytes (81%)"));
    bool saved = Save(*LoadedStatusWindow(), folder + QStringLiteral("/status-window.png"));

    SessionState.SessionLog = QStringLiteral(
        "\r\nConnecting To ftp.example.org...\r\n220 Welcome\r\nUSER web\r\n331 Password required\r\n"
        "230 Logged in\r\nTYPE A\r\n200 Type set to A\r\nPORT 127,0,0,1,4,6\r\n200 PORT command successful\r\n"
        "STOR /public_html/index.htm\r\n150 Opening data connection");
    ShowSessionLog();
    saved = Save(*LoadedLogWindow(), folder + QStringLiteral("/log-window.png")) && saved;

    SessionWindows& windows = *CurrentSessionWindows();
    windows.UnloadStatusWindow();
    windows.ShowErrorWindow();
    windows.PlaceErrorWindow();
    windows.SetErrorMessage(QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup "
                                           "and make sure you have a good network connection!"));
    return Save(*LoadedErrorWindow(), folder + QStringLiteral("/error-window.png")) && saved;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(settingsHome.path() + QStringLiteral("/data")));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dropvane"));
    QApplication::setOrganizationName(QStringLiteral("Dropvane"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    SettingsStore store;
    StoreSample(store, QStringLiteral("Home page"), QStringLiteral("ftp.example.org"), QStringLiteral("web"),
                QStringLiteral("/public_html"), QStringLiteral("3"));
    StoreSample(store, QStringLiteral("Build server"), QStringLiteral("10.0.0.5"), QStringLiteral("builds"),
                QStringLiteral("/incoming/nightly"), QStringLiteral("1"));
    StoreSample(store, QStringLiteral("Mirror"), QStringLiteral("mirror.example.net"), QStringLiteral("anonymous"),
                QStringLiteral("/pub"), QStringLiteral("1"));
    store.SaveValue(kSetupSection, kLastServerKey, QStringLiteral("Home page"));

    frmMain window;
    window.Load();
    bool saved = Save(window, folder + QStringLiteral("/main-window-full.png"));
    window.LessMore->click();
    saved = Save(window, folder + QStringLiteral("/main-window-compact.png")) && saved;
    window.LessMore->click();
    saved = SaveSessionWindows(folder) && saved;
    return saved ? 0 : 1;
}
