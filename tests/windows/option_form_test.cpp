#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "windows/option_form.h"
#include "windows/place_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// In the order the window shows them, since the lists are compared entry by entry.
const QStringList kDefaultList = {"c", "htm", "html", "pl", "sh", "txt"};

// The marker tells a key that was never stored from one stored as an empty string. Each call opens
// its own SettingsStore, so it sees what the window wrote through another one.
QString Stored(const QString& key)
{
    const SettingsStore store;
    return store.GetValue(kSetupSection, key, QStringLiteral("<missing>"));
}

void Store(const QString& key, const QString& value)
{
    SettingsStore store;
    store.SaveValue(kSetupSection, key, value);
}

// Keeps the order of the rows, so comparing the result checks the sorting too.
QStringList Listed(const OptionForm* form)
{
    QStringList entries;
    for (int row = 0; row < form->ASCIIList->count(); ++row)
        entries.append(form->ASCIIList->item(row)->text());
    return entries;
}

void DeleteClosedWindows()
{
    // Carries out pending deferred deletions now instead of waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every case starts with an empty "setup" section and no options window, also when the cases share one
// process.
class OptionFormTest : public ::testing::Test
{
protected:
    // Also called by tests that loop over cases, to clear what the previous case stored.
    void SetUp() override
    {
        SettingsStore store;
        store.DeleteSection(kSetupSection);
    }
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may leave its window open, and the next Open
        // would then return that one with its old contents.
        if (OptionForm* form = LoadedOptionForm())
            form->close();
        DeleteClosedWindows();
    }

    // Loads the settings only when no window is open yet; otherwise the same window comes back
    // unchanged.
    static OptionForm* Open()
    {
        ShowOptionForm();
        return LoadedOptionForm();
    }

    // Clears the box first because it may hold a loaded value: typing 45 after the default 30
    // would give 3045. The text then arrives as key events, as from a user. An empty text just
    // leaves the box empty.
    static void Type(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
};

} // namespace

TEST_F(OptionFormTest, EmptyStoreShowsTheDefaults)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);

    EXPECT_EQ(Listed(form), kDefaultList);
    EXPECT_EQ(form->ConnectSecs->text(), QStringLiteral("30"));
    EXPECT_EQ(form->AnonEmail->text(), kAnonymousEmailDefault);
    EXPECT_EQ(form->ASCIIEntry->text(), QString());
    EXPECT_EQ(Stored(kAsciiExtensionsKey), QStringLiteral("<missing>")) << "opening stores nothing";
}

TEST_F(OptionFormTest, WindowAndControls)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("OptionForm"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Dropvane Options"));
    // 338 by 274 without the verification line and the leave-out frame below everything else (296 with
    // the verification line alone).
    EXPECT_EQ(form->size(), QSize(338, 341));
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->ConnectSecs->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    struct ControlCase
    {
        QWidget* control;
        const char* name;
        QString caption;
        QString toolTip;
        QRect place;
    };
    const ControlCase controls[] = {
        {form->Frame2, "Frame2", "ASCII Extensions", "", {8, 8, 321, 161}},
        {form->ASCIIEntry, "ASCIIEntry", "", "Selected Extension", {16, 24, 113, 19}},
        {form->ASCIIList, "ASCIIList", "", "List of Extensions For ASCII Transfer", {16, 48, 113, 108}},
        {form->AddExtension, "AddExtension", "Add", "Add New Extension", {136, 24, 49, 25}},
        {form->DeleteExtension, "DeleteExtension", "Delete", "Delete Selected Extension", {136, 56, 49, 25}},
        {form->Save, "Save", "Save", "Save List of ASCII Extensions", {136, 88, 49, 25}},
        {form->Frame1, "Frame1", "Note", "", {192, 16, 129, 145}},
        {form->Label3,
         "Label3",
         "In Auto-Mode, all files are transferred in Binary unless the extension is listed here.",
         "",
         {}},
        {form->Frame4, "Frame4", "Anonymous Login EMail Address", "", {8, 176, 321, 41}},
        {form->AnonEmail,
         "AnonEmail",
         kAnonymousEmailDefault,
         "Enter The Default EMail Address To Use When Logging In Anonymously",
         {16, 192, 305, 19}},
        {form->Frame3, "Frame3", "", "", {8, 224, 209, 41}},
        {form->Label1, "Label1", "Connection Timeout (Seconds)", "", {}},
        {form->ConnectSecs, "ConnectSecs", "30", "Number of Seconds to Wait For a Server Connection", {}},
        {form->ExitButton, "ExitButton", "Exit", "Save Settings and Exit", {224, 232, 105, 33}},
    };
    for (const ControlCase& test : controls) {
        SCOPED_TRACE(test.name);
        ASSERT_NE(test.control, nullptr);
        EXPECT_EQ(test.control->objectName(), QLatin1String(test.name));
        EXPECT_EQ(form->findChild<QWidget*>(QLatin1String(test.name)), test.control);
        QString caption;
        if (auto* frame = qobject_cast<QGroupBox*>(test.control))
            caption = frame->title();
        else if (auto* label = qobject_cast<QLabel*>(test.control))
            caption = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(test.control))
            caption = button->text();
        else if (auto* box = qobject_cast<QLineEdit*>(test.control))
            caption = box->text();
        if (!qobject_cast<QListWidget*>(test.control)) {
            EXPECT_EQ(caption, test.caption);
        }
        EXPECT_EQ(test.control->toolTip(), test.toolTip);
        if (!test.place.isNull()) {
            EXPECT_EQ(test.control->geometry(), test.place);
        }
        EXPECT_TRUE(QRect(QPoint(0, 0), form->size()).contains(test.control->geometry())) << "inside the client area";
    }
    EXPECT_EQ(form->ConnectSecs->width(), 33);
}

TEST_F(OptionFormTest, StoredListIsLoadedSorted)
{
    // A blank piece becomes a blank entry; upper case is kept and sorted with the rest.
    Store(kAsciiExtensionsKey, QStringLiteral("/zip/C//bat"));
    Store(kConnectTimeoutKey, QStringLiteral("12"));
    Store(kAnonymousEmailKey, QStringLiteral("me@example.org"));

    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);

    // The slash in front starts the first entry and adds no blank one, so the single blank comes
    // from the double slash. Sorting ignores case: C stands between bat and zip, where a sort by
    // character code would put it before bat.
    EXPECT_EQ(Listed(form), QStringList({"", "bat", "C", "zip"}));
    EXPECT_EQ(form->ConnectSecs->text(), QStringLiteral("12"));
    EXPECT_EQ(form->AnonEmail->text(), QStringLiteral("me@example.org"));
}

TEST_F(OptionFormTest, StoredEmptyListShowsNoExtensions)
{
    // A stored empty list is not a missing one: it means no extensions, while a missing key brings
    // the defaults.
    Store(kAsciiExtensionsKey, QString());
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ASCIIList->count(), 0);
}

// What is typed is turned to lower case before it is looked up and added. TXT becomes txt, which
// is already listed, so nothing changes; Md becomes md and goes between html and pl. The box is
// emptied whether or not an entry was added.
TEST_F(OptionFormTest, AddExtension)
{
    struct AddCase
    {
        const char* typed;
        QStringList expected;
    };
    const AddCase cases[] = {
        {"TXT", kDefaultList},
        {"Md", {"c", "htm", "html", "md", "pl", "sh", "txt"}},
        {"", kDefaultList},
        // Not trimmed: a text of blanks is a blank-looking entry.
        {"   ", {"   ", "c", "htm", "html", "pl", "sh", "txt"}},
        {" sh", {" sh", "c", "htm", "html", "pl", "sh", "txt"}},
    };
    for (const AddCase& test : cases) {
        SCOPED_TRACE(test.typed);
        OptionForm* form = Open();
        ASSERT_NE(form, nullptr);
        Type(form->ASCIIEntry, QString::fromLatin1(test.typed));

        QTest::mouseClick(form->AddExtension, Qt::LeftButton);

        EXPECT_EQ(Listed(form), test.expected);
        EXPECT_EQ(form->ASCIIEntry->text(), QString());
        // Closing this way stores nothing, so the next case opens with the defaults again.
        form->close();
        DeleteClosedWindows();
    }
}

TEST_F(OptionFormTest, BlankEntryIsLeftOutBySave)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    Type(form->ASCIIEntry, QStringLiteral("   "));
    QTest::mouseClick(form->AddExtension, Qt::LeftButton);
    // The six defaults and the blank entry, which is in the list although it will not be stored.
    ASSERT_EQ(form->ASCIIList->count(), 7);

    QTest::mouseClick(form->Save, Qt::LeftButton);

    // Each entry is written with a slash in front of it, the form in which the list is loaded
    // again.
    EXPECT_EQ(Stored(kAsciiExtensionsKey), QStringLiteral("/c/htm/html/pl/sh/txt"));
    EXPECT_EQ(Stored(kConnectTimeoutKey), QStringLiteral("<missing>")) << "Save stores the list only";
    EXPECT_EQ(Stored(kAnonymousEmailKey), QStringLiteral("<missing>"));
    EXPECT_NE(LoadedOptionForm(), nullptr) << "Save keeps the window open";
}

// The typed text is turned to lower case and then has to match a whole entry, so TXT removes txt.
// A text that matches nothing leaves the list alone, but the box is emptied all the same.
TEST_F(OptionFormTest, DeleteExtension)
{
    struct DeleteCase
    {
        const char* typed;
        QStringList expected;
    };
    const DeleteCase cases[] = {
        {"zip", kDefaultList},
        {"TXT", {"c", "htm", "html", "pl", "sh"}},
        {"   ", kDefaultList},
        // Looked up untrimmed, so a blank before the name finds nothing.
        {" txt", kDefaultList},
    };
    for (const DeleteCase& test : cases) {
        SCOPED_TRACE(test.typed);
        OptionForm* form = Open();
        ASSERT_NE(form, nullptr);
        Type(form->ASCIIEntry, QString::fromLatin1(test.typed));

        QTest::mouseClick(form->DeleteExtension, Qt::LeftButton);

        EXPECT_EQ(Listed(form), test.expected);
        EXPECT_EQ(form->ASCIIEntry->text(), QString());
        form->close();
        DeleteClosedWindows();
    }
}

TEST_F(OptionFormTest, ClickThenDeleteRemovesTheEntry)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    // If html were not listed, the row would be -1 and item() would return null, which the next
    // check catches.
    QListWidgetItem* item = form->ASCIIList->item(form->FindExtension(QStringLiteral("html")));
    ASSERT_NE(item, nullptr);

    // visualItemRect() counts from the viewport's corner, so the click has to go to the viewport
    // rather than to the list itself.
    QTest::mouseClick(form->ASCIIList->viewport(), Qt::LeftButton, {}, form->ASCIIList->visualItemRect(item).center());
    EXPECT_EQ(form->ASCIIEntry->text(), QStringLiteral("html"));
    // Delete works from the text that the click put into the box. The match is whole, so html goes
    // and htm stays.
    QTest::mouseClick(form->DeleteExtension, Qt::LeftButton);

    EXPECT_EQ(Listed(form), QStringList({"c", "htm", "pl", "sh", "txt"}));
    EXPECT_EQ(form->ASCIIEntry->text(), QString());
}

TEST_F(OptionFormTest, KeyboardSelectionFillsTheEntry)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    form->ASCIIList->setFocus();
    // Fixes the starting row, so that one press of Down lands on row 1, htm.
    form->ASCIIList->setCurrentRow(0);

    QTest::keyClick(form->ASCIIList, Qt::Key_Down);

    EXPECT_EQ(form->ASCIIEntry->text(), QStringLiteral("htm"));
}

// Duplicates in the store are loaded as they are, and entries that differ only in case keep their
// stored order. FindExtension itself respects case, so Txt is not found; the lower-casing of typed
// text happens before it is called. Of the two txt entries, in rows 0 and 2, it returns the last,
// and -1 stands for no match.
TEST_F(OptionFormTest, FindExtensionIsExactAndFindsTheLast)
{
    Store(kAsciiExtensionsKey, QStringLiteral("/txt/TXT/txt"));
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(Listed(form), QStringList({"txt", "TXT", "txt"}));
    EXPECT_EQ(form->FindExtension(QStringLiteral("txt")), 2);
    EXPECT_EQ(form->FindExtension(QStringLiteral("TXT")), 1);
    EXPECT_EQ(form->FindExtension(QStringLiteral("Txt")), -1);
    EXPECT_EQ(form->FindExtension(QString()), -1);
}

TEST_F(OptionFormTest, SaveOfAnEmptiedListStoresTheEmptyString)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    // Emptied by hand, one entry at a time, since a stored empty list would already hold the value
    // expected below.
    for (const QString& extension : kDefaultList) {
        Type(form->ASCIIEntry, extension);
        QTest::mouseClick(form->DeleteExtension, Qt::LeftButton);
    }
    ASSERT_EQ(form->ASCIIList->count(), 0);

    QTest::mouseClick(form->Save, Qt::LeftButton);

    // If the key had not been written, Stored would return its marker, so this shows that the
    // empty list really was stored.
    EXPECT_EQ(Stored(kAsciiExtensionsKey), QString());
}

TEST_F(OptionFormTest, ExitButtonStoresEverythingAndCloses)
{
    // The timeout is read from the digits at the start: 45abc is stored as 45. A text without any,
    // or an empty box, is stored as 0, not as the default 30.
    struct ExitCase
    {
        const char* typedTimeout;
        const char* storedTimeout;
    };
    const ExitCase cases[] = {
        {"45abc", "45"},
        {"abc", "0"},
        {"120", "120"},
        {"", "0"},
    };
    for (const ExitCase& test : cases) {
        SCOPED_TRACE(test.typedTimeout);
        OptionForm* form = Open();
        ASSERT_NE(form, nullptr);
        // Turns null when the window is deleted, which a plain pointer could not show.
        const QPointer<OptionForm> window = form;
        Type(form->ASCIIEntry, QStringLiteral("md"));
        // The list's own Save is not clicked, so md can reach the store only through the exit
        // button.
        QTest::mouseClick(form->AddExtension, Qt::LeftButton);
        Type(form->ConnectSecs, QString::fromLatin1(test.typedTimeout));
        Type(form->AnonEmail, QStringLiteral(" Me@Example.org "));

        QTest::mouseClick(form->ExitButton, Qt::LeftButton);

        EXPECT_EQ(Stored(kAsciiExtensionsKey), QStringLiteral("/c/htm/html/md/pl/sh/txt"));
        EXPECT_EQ(Stored(kConnectTimeoutKey), QString::fromLatin1(test.storedTimeout));
        EXPECT_EQ(Stored(kAnonymousEmailKey), QStringLiteral(" Me@Example.org ")) << "stored as typed";
        // The window no longer counts as loaded once it is closed, even if its deletion is still
        // to come.
        EXPECT_EQ(LoadedOptionForm(), nullptr);
        DeleteClosedWindows();
        EXPECT_TRUE(window.isNull());
        // Without this, md and the address stored by this case would satisfy the next one even if
        // its exit stored nothing.
        SetUp();
    }
}

TEST_F(OptionFormTest, CloseBoxStoresNothing)
{
    Store(kAnonymousEmailKey, QStringLiteral("kept@example.org"));
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    Type(form->AnonEmail, QStringLiteral("changed@example.org"));
    Type(form->ConnectSecs, QStringLiteral("99"));
    Type(form->ASCIIEntry, QStringLiteral("md"));
    // By now the list and both boxes differ from the store, so any setting written on closing
    // would show up below.
    QTest::mouseClick(form->AddExtension, Qt::LeftButton);

    form->close();

    EXPECT_EQ(Stored(kAnonymousEmailKey), QStringLiteral("kept@example.org"));
    EXPECT_EQ(Stored(kConnectTimeoutKey), QStringLiteral("<missing>"));
    EXPECT_EQ(Stored(kAsciiExtensionsKey), QStringLiteral("<missing>"));
    EXPECT_EQ(LoadedOptionForm(), nullptr);

    // Opened anew, it loads again from the store.
    form = Open();
    // DeleteClosedWindows has not been called in between, so a closed form that still waits for
    // deletion must not be taken for the open one.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->AnonEmail->text(), QStringLiteral("kept@example.org"));
    EXPECT_EQ(Listed(form), kDefaultList);
}

TEST_F(OptionFormTest, OptionsWhileOpenBringsItForwardWithoutReloading)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    Type(form->ConnectSecs, QStringLiteral("99"));
    Type(form->ASCIIEntry, QStringLiteral("md"));
    QTest::mouseClick(form->AddExtension, Qt::LeftButton);
    // Changes the store behind the open window. A reload would replace the typed 99 with 77.
    Store(kConnectTimeoutKey, QStringLiteral("77"));

    ShowOptionForm();

    EXPECT_EQ(LoadedOptionForm(), form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ConnectSecs->text(), QStringLiteral("99"));
    EXPECT_EQ(Listed(form), QStringList({"c", "htm", "html", "md", "pl", "sh", "txt"}));
    // Hidden windows are counted as well, so a second form that was made but not shown would be
    // noticed.
    int optionWindows = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        optionWindows += window->objectName() == QLatin1String("OptionForm") ? 1 : 0;
    EXPECT_EQ(optionWindows, 1);
}

TEST_F(OptionFormTest, IsPlacedOverTheMainWindow)
{
    auto mainWindow = std::make_unique<QWidget>();
    mainWindow->setObjectName(QStringLiteral("frmMain"));
    // This sets the client area, without the frame. The expected place is worked out from the
    // measured outer places, so the frame's thickness does not matter.
    mainWindow->setGeometry(200, 140, 449, 338);
    mainWindow->show();

    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);

    ASSERT_NE(form->windowHandle(), nullptr);
    EXPECT_EQ(form->windowHandle()->transientParent(), mainWindow->windowHandle())
        << "transient for the main window, out of the task bar";
    EXPECT_EQ(form->parentWidget(), nullptr) << "not a child: it must stay usable while the main window is disabled";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->frameGeometry(), CentredPlacement(OuterPlace(form), OuterPlace(mainWindow.get())));
}

TEST_F(OptionFormTest, VerifyUploadsLineSitsBelowTheOtherControls)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->VerifyUploads, nullptr);
    EXPECT_EQ(form->findChild<QCheckBox*>(QStringLiteral("VerifyUploads")), form->VerifyUploads);
    EXPECT_EQ(form->VerifyUploads->text(), QStringLiteral("Verify uploaded files"));
    EXPECT_FALSE(form->VerifyUploads->toolTip().isEmpty());
    const QRect place = form->VerifyUploads->geometry();
    // The bottom row is 268 + 19 - 1 = 286, inside the form's height of 296.
    EXPECT_EQ(place, QRect(16, 268, 305, 19));
    EXPECT_TRUE(QRect(QPoint(0, 0), form->size()).contains(place));
    // The casts give the braced list a single element type, which the loop needs. Frame3 and
    // ExitButton both end at 264, so the line at 268 clears them.
    for (const QWidget* other : {static_cast<QWidget*>(form->Frame3), static_cast<QWidget*>(form->ExitButton),
                                 static_cast<QWidget*>(form->Frame4)}) {
        SCOPED_TRACE(other->objectName().toStdString());
        EXPECT_GT(place.top(), other->geometry().bottom());
    }
}

TEST_F(OptionFormTest, VerifyUploadsIsReadAndStoredByExitWithTheOthers)
{
    // The stored value is what the window finds, shown is the state of the box on opening, and
    // clicked tells whether the test then flips it. Only 0, with or without blanks around it,
    // means off; a missing key or any other text means on. Exit always writes a plain 1 or 0, so "
    // 0 " comes back as 0.
    struct Case
    {
        const char* name;
        QString stored; // "<missing>": not stored
        bool shown;
        bool clicked;
        QString storedAfterExit;
    };
    const Case cases[] = {
        {"missing is on", QStringLiteral("<missing>"), true, false, QStringLiteral("1")},
        {"on", QStringLiteral("1"), true, true, QStringLiteral("0")},
        {"off", QStringLiteral("0"), false, true, QStringLiteral("1")},
        {"off with blanks", QStringLiteral(" 0 "), false, false, QStringLiteral("0")},
        {"anything else is on", QStringLiteral("yes"), true, false, QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A timeout of 40 left from the previous case would make the check after Exit pass by
        // itself.
        SetUp();
        // The marker is not stored as a value. Stored returns the same marker for a missing key,
        // so one comparison after Save fits every case.
        if (c.stored != QLatin1String("<missing>"))
            Store(kVerifyUploadsKey, c.stored);
        OptionForm* form = Open();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->VerifyUploads->isChecked(), c.shown);
        // A check box reacts to clicks on its square and its text only. The box is 305 pixels
        // wide, so its centre, where mouseClick aims by default, may lie beyond the text; 8 pixels
        // from the left hits the square.
        if (c.clicked)
            QTest::mouseClick(form->VerifyUploads, Qt::LeftButton, {}, QPoint(8, form->VerifyUploads->height() / 2));
        Type(form->ConnectSecs, QStringLiteral("40"));

        // The list's Save stores the list only.
        QTest::mouseClick(form->Save, Qt::LeftButton);
        EXPECT_EQ(Stored(kVerifyUploadsKey), c.stored);

        QTest::mouseClick(form->ExitButton, Qt::LeftButton);
        EXPECT_EQ(Stored(kVerifyUploadsKey), c.storedAfterExit);
        EXPECT_EQ(Stored(kConnectTimeoutKey), QStringLiteral("40"));
        EXPECT_EQ(LoadedOptionForm(), nullptr);
        DeleteClosedWindows();

        // Opens the window again to check that the value Exit wrote is also read back as the same
        // state.
        form = Open();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->VerifyUploads->isChecked(), c.storedAfterExit == QLatin1String("1"));
        form->close();
        DeleteClosedWindows();
    }
}

TEST_F(OptionFormTest, VerifyUploadsIsNotStoredByTheCloseBox)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->VerifyUploads, Qt::LeftButton, {}, QPoint(8, form->VerifyUploads->height() / 2));
    // The box starts ticked because the key is missing. If the click had not changed it, the check
    // after closing would prove nothing.
    ASSERT_FALSE(form->VerifyUploads->isChecked());
    form->close();
    EXPECT_EQ(Stored(kVerifyUploadsKey), QStringLiteral("<missing>"));
}

TEST_F(OptionFormTest, LeaveOutSitsBelowTheVerificationLine)
{
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->LeaveOut, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("LeaveOut")), form->LeaveOut);
    EXPECT_EQ(form->LeaveOutFrame->title(), QStringLiteral("Leave Out Of Dropped Folders"));
    EXPECT_FALSE(form->LeaveOut->toolTip().isEmpty());
    EXPECT_EQ(form->LeaveOut->text(), QString()) << "empty when the key is absent";
    const QRect place = form->LeaveOut->geometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), form->size()).contains(place));
    EXPECT_TRUE(form->LeaveOutFrame->geometry().contains(place));
    EXPECT_GT(form->LeaveOutFrame->geometry().top(), form->VerifyUploads->geometry().bottom());
}

TEST_F(OptionFormTest, LeaveOutIsReadAndStoredByExitAndNotByTheCloseBox)
{
    struct LeaveOutCase
    {
        const char* stored; // before the window opens; nullptr for none
        const char* typed; // nullptr: left as shown
        const char* storedAfterExit;
    };
    const LeaveOutCase cases[] = {
        {nullptr, nullptr, ""},
        {"node_modules *.tmp", nullptr, "node_modules *.tmp"},
        {nullptr, "  node_modules   *.tmp *~  Thumbs.db ", "node_modules *.tmp *~ Thumbs.db"},
        {"*.bak", "", ""},
    };
    for (const LeaveOutCase& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(not typed)");
        if (c.stored)
            Store(kLeaveOutKey, QString::fromUtf8(c.stored));
        OptionForm* form = Open();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->LeaveOut->text(), QString::fromUtf8(c.stored ? c.stored : ""));
        if (c.typed)
            Type(form->LeaveOut, QString::fromUtf8(c.typed));
        QTest::mouseClick(form->ExitButton, Qt::LeftButton);
        EXPECT_EQ(Stored(kLeaveOutKey), QString::fromUtf8(c.storedAfterExit));
        DeleteClosedWindows();
        SetUp();
    }

    Store(kLeaveOutKey, QStringLiteral("*.tmp"));
    OptionForm* form = Open();
    ASSERT_NE(form, nullptr);
    Type(form->LeaveOut, QStringLiteral("changed"));
    form->close();
    EXPECT_EQ(Stored(kLeaveOutKey), QStringLiteral("*.tmp"));
}
