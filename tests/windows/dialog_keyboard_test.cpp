// The small windows left from the keyboard alone: the focus is where Enter and Esc do the expected
// thing, and the texts they show can be read but not typed into or tabbed to.

#include "engine/declined_session_text.h"
#include "session_test_windows.h"
#include "support/temp_xdg.h"
#include "windows/dropvane_message.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"
#include "windows/option_form.h"
#include "windows/program_icon.h"
#include "windows/sys_info.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// How a user leaves a window from the keyboard, or the window manager asks it to close (Alt+F4).
struct Leaving
{
    const char* name;
    std::function<void(QWidget* window)> leave;
};

void Press(QWidget* window, Qt::Key key)
{
    // As the user's key reaches it: into the active window, at its focus widget.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

const Leaving kKeys[] = {
    {"Return", [](QWidget* window) { Press(window, Qt::Key_Return); }},
    {"Enter", [](QWidget* window) { Press(window, Qt::Key_Enter); }},
    {"Escape", [](QWidget* window) { Press(window, Qt::Key_Escape); }},
};

void ExpectShownNotEdited(QPlainTextEdit* text)
{
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->focusPolicy(), Qt::NoFocus) << "out of the tab order";
}

} // namespace

TEST(DialogKeyboard, TheMessageWindowLeavesByEnterEscAndItsCloseBox)
{
    auto mainWindow = ShowMainWindow();
    std::vector<Leaving> ways(std::begin(kKeys), std::end(kKeys));
    ways.push_back({"close box", [](QWidget* window) { window->close(); }});
    for (const Leaving& way : ways) {
        SCOPED_TRACE(way.name);
        ShowMessage(QStringLiteral("Profile saved"));
        const QPointer<DropvaneMessage> window = LoadedMessageWindow();
        ASSERT_NE(window, nullptr);
        ExpectShownNotEdited(window->TheMessage);
        EXPECT_EQ(window->focusWidget(), window->OKButton);

        way.leave(window);

        EXPECT_EQ(LoadedMessageWindow(), nullptr);
        FlushPostedEvents();
        EXPECT_TRUE(window.isNull());
    }
}

// The error window has no close box; a close request that still reaches it is the user's OK.
TEST(DialogKeyboard, TheErrorWindowLeavesByEnterEscAndACloseRequestAsByOK)
{
    auto mainWindow = ShowMainWindow();
    std::vector<Leaving> ways(std::begin(kKeys), std::end(kKeys));
    ways.push_back({"close request", [](QWidget* window) { EXPECT_TRUE(window->close()); }});
    for (const Leaving& way : ways) {
        SCOPED_TRACE(way.name);
        mainWindow->setEnabled(false);
        FTPError& window = ShowErrorWindow(nullptr);
        window.SetMessage(QStringLiteral("The file transfer was aborted."));
        ExpectShownNotEdited(window.label1);
        EXPECT_EQ(window.focusWidget(), window.cmdOK);

        way.leave(&window);

        EXPECT_EQ(LoadedErrorWindow(), nullptr);
        EXPECT_TRUE(mainWindow->isEnabled());
        FlushPostedEvents();
        EXPECT_EQ(LiveTopLevelCount(QStringLiteral("FTPError")), 0);
    }
}

TEST(DialogKeyboard, SystemInformationClosesOnEsc)
{
    auto mainWindow = ShowMainWindow();
    SysInfo& window = ShowSysInfoWindow();

    Press(&window, Qt::Key_Escape);

    EXPECT_EQ(LoadedSysInfoWindow(), nullptr);
    EXPECT_FALSE(window.isVisible());
    FlushPostedEvents();
}

// Esc is the close box: what was typed is not stored.
TEST(DialogKeyboard, OptionsEscStoresNothing)
{
    auto mainWindow = ShowMainWindow();
    const QString settingsFile = TempXdg::ForTest().SettingsFile();
    const QByteArray before = [&] {
        QFile file(settingsFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ShowOptionForm();
    OptionForm* form = LoadedOptionForm();
    ASSERT_NE(form, nullptr);
    form->ConnectSecs->setFocus();
    form->ConnectSecs->clear();
    QTest::keyClicks(form->ConnectSecs, QStringLiteral("7"));

    Press(form, Qt::Key_Escape);

    EXPECT_EQ(LoadedOptionForm(), nullptr);
    FlushPostedEvents();
    QFile file(settingsFile);
    EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), before);
}

TEST(DialogKeyboard, TheStatusWindowsCloseTakesTheFocusWhenTheSessionEndsSoEnterClosesIt)
{
    auto mainWindow = ShowMainWindow();
    FTPStatus& window = ShowStatusWindow(nullptr);
    EXPECT_NE(window.focusWidget(), window.Close);

    window.SetCloseEnabled(true);

    EXPECT_EQ(window.focusWidget(), window.Close);
    Press(&window, Qt::Key_Return);
    EXPECT_EQ(LoadedStatusWindow(), nullptr);
    FlushPostedEvents();
}

// Declining the confirmation is not a fault: the error window then shows the message window's picture.
TEST(DialogKeyboard, TheErrorPictureIsNotShownWhenTheUserChoseToSendNothing)
{
    auto mainWindow = ShowMainWindow();
    FTPError& window = ShowErrorWindow(nullptr);
    window.SetMessage(DeclinedSessionText());
    EXPECT_FALSE(window.Image1->hasScaledContents());
    EXPECT_EQ(window.Image1->pixmap().toImage(), ProgramIcon().pixmap(32, 32).toImage());
    EXPECT_EQ(window.Image1->toolTip(), QString());

    // The same window, reused for a fault, shows the error picture again.
    window.SetMessage(QStringLiteral("No files were transferred!"));
    EXPECT_TRUE(window.Image1->hasScaledContents());
    EXPECT_EQ(window.Image1->toolTip(), QStringLiteral("What's Wrong...?"));
    EXPECT_NE(window.Image1->pixmap().toImage(), ProgramIcon().pixmap(32, 32).toImage());
    window.Unload();
    FlushPostedEvents();
}
