// Draws the main window with a few sample profiles, in the full and the compact layout, into
// <folder>/main-window-full.png and <folder>/main-window-compact.png. The settings go to a temporary
// folder, so the user's own profiles are never shown or touched.

#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"
#include "windows/frm_main.h"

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
    return saved ? 0 : 1;
}
