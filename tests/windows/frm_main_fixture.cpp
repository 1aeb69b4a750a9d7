/*
 * Runs a real main window for the tests and gives them ways to look at its results. Tests store
 * their profiles first and then call Start, which loads the window and makes it active.
 * StoreProfile and Snapshot work on the same settings store.
 */
#include "frm_main_fixture.h"

#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "windows/dropvane_message.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>

void FrmMainTest::TearDown()
{
    // The message window is looked up apart from the main window, so one left open could be read
    // by the next test.
    CloseMessage();
    window.reset();
}

frmMain& FrmMainTest::Start()
{
    window = std::make_unique<frmMain>();
    window->Load();
    QApplication::setActiveWindow(window.get());
    ProcessEvents();
    return *window;
}

void FrmMainTest::StoreProfile(const StoredProfile& profile)
{
    // The names section lists the description as a key; the fields go to a section named by the
    // description.
    store.SaveValue(kServerNamesSection, profile.description, kServerNamesValue);
    store.SaveValue(profile.description, kHostnameKey, profile.hostname);
    store.SaveValue(profile.description, kPortKey, profile.port);
    store.SaveValue(profile.description, kUsernameKey, profile.username);
    store.SaveValue(profile.description, kPasswordKey, EncodeStoredPassword(profile.password));
    store.SaveValue(profile.description, kStartdirKey, profile.startdir);
    store.SaveValue(profile.description, kBinarycheckKey, profile.binarycheck);
}

QString FrmMainTest::Snapshot() const
{
    QFile file(store.FilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString FrmMainTest::ShownMessage()
{
    const DropvaneMessage* message = LoadedMessageWindow();
    return message ? message->TheMessage->toPlainText() : QString();
}

void FrmMainTest::CloseMessage()
{
    if (DropvaneMessage* message = LoadedMessageWindow())
        message->Unload();
    ProcessEvents();
}

QStringList FrmMainTest::ListedDescriptions() const
{
    QStringList entries;
    for (int i = 0; i < window->editor.server_list->count(); ++i)
        entries.append(window->editor.server_list->itemText(i));
    return entries;
}

void FrmMainTest::ProcessEvents()
{
    // The second round handles events that were posted while the first one ran.
    QApplication::processEvents();
    QApplication::processEvents();
}
