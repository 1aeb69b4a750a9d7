// The main window's controls, places and layouts, the anonymous rule, the drop target, help, options,
// About and the ways the program ends.

#include "control_places.h"
#include "frm_main_fixture.h"
#include "platform/drop_queue.h"
#include "platform/twips.h"
#include "platform/unwind.h"
#include "settings/setting_keys.h"
#include "support/dialog_answerer.h"
#include "windows/form_geometry.h"
#include "windows/frm_about.h"
#include "windows/option_form.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

namespace {

// One expected control, found by its object name. An empty caption or tool tip means that the
// control has to have none.
struct ControlText
{
    const char* name;
    QString caption;
    QString toolTip;
};

// Asks for the types in turn, with QAbstractButton covering push and radio buttons alike. A
// control of another type, such as the server list, gives a null string, which Qt compares as
// equal to an empty one.
QString CaptionOf(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return box->text();
    return QString();
}

// Every place and text the layout switch touches, for comparing one state with another.
QStringList LayoutState(const frmMain& w)
{
    return ControlPlaces(w) << w.LessMore->text() << w.LessMore->toolTip();
}

// Plays a whole drag onto the target and reports whether the drop was accepted. Both events are
// delivered before sendEvent returns, so the mime data can live on the stack.
void SendDrop(QWidget* target, const QList<QUrl>& urls, bool* accepted)
{
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // The enter event has to come first, because Qt hands a drop to the widget that accepted the
    // drag. Without it the drop would reach nobody.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    *accepted = drop.isAccepted();
}

} // namespace

TEST_F(FrmMainTest, EveryControlHasItsCaptionAndToolTip)
{
    const ControlText controls[] = {
        {"drag_area", QStringLiteral("Drop Files Here!"), QString()},
        {"Image1", QString(), QStringLiteral("Drop Files To FTP On This Target!")},
        {"OptionButton", QStringLiteral("Options"), QStringLiteral("Customizable Options For Dropvane")},
        {"about", QStringLiteral("About"), QStringLiteral("About Dropvane")},
        {"Help", QStringLiteral("Help"), QStringLiteral("Help With Dropvane")},
        {"Exit", QStringLiteral("Exit"), QStringLiteral("Exit Dropvane")},
        {"Frame1", QStringLiteral("System Selection"), QString()},
        {"LessMore", QStringLiteral("<<"), QStringLiteral("Show Less")},
        {"Frame4", QStringLiteral("Server Description"), QString()},
        {"server_list", QString(), QStringLiteral("List Of Configured Servers")},
        {"add_button", QStringLiteral("Add"), QStringLiteral("Add A New Server Entry")},
        {"save_button", QStringLiteral("Save"), QStringLiteral("Save This Server Entry")},
        {"delete_button", QStringLiteral("Delete"), QStringLiteral("Delete This Server Entry")},
        {"Rename", QStringLiteral("Rename"), QStringLiteral("Change Selected Server Description")},
        {"Frame2", QStringLiteral("Server Setup"), QString()},
        {"Label2", QStringLiteral("Server Hostname"), QString()},
        {"hostname", QString(), QStringLiteral("IP Or Qualified Hostname Of Server")},
        {"Label6", QStringLiteral("Port"), QString()},
        {"port", QStringLiteral("21"), QStringLiteral("Port On Server To Connect To (FTP Default Is 21)")},
        {"Label3", QStringLiteral("Username"), QString()},
        {"UserName", QString(), QStringLiteral("Username Used To Login To This Server")},
        {"Label4", QStringLiteral("Password"), QString()},
        {"password", QString(), QStringLiteral("Password Used To Login To This Server (Hidden)")},
        {"Label1", QStringLiteral("Remote Server Directory To Upload Into"), QString()},
        {"startdir", QString(), QStringLiteral("Directory On Server To Upload To")},
        {"Frame3", QStringLiteral("Transfer Mode"), QString()},
        {"BinaryMode", QStringLiteral("Binary"), QStringLiteral("Transfer All Files In Binary Mode")},
        {"ASCIIMode", QStringLiteral("ASCII"), QStringLiteral("Transfer All Files In ASCII Mode")},
        {"AutoMode", QStringLiteral("Auto"), QStringLiteral("Transfer Files Based On Their Extensions")},
    };
    // Built directly and not through Start, because the texts, fonts and icons have to be there
    // once the constructor is done.
    frmMain w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dropvane!"));
    for (const ControlText& c : controls) {
        SCOPED_TRACE(c.name);
        const QWidget* control = w.findChild<QWidget*>(QLatin1String(c.name));
        // Stops here when a name is not found, since the tool tip below is read through this
        // pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(CaptionOf(control), c.caption);
        EXPECT_EQ(control->toolTip(), c.toolTip);
    }
    for (const char* frame : {"drag_area", "Frame1", "Frame2", "Frame3", "Frame4"})
        EXPECT_TRUE(w.findChild<QGroupBox*>(QLatin1String(frame))->font().bold()) << frame;
    // Qt hands a parent's font down to its children, so the bold of the frames would spread to the
    // fields unless the window prevents it. The hostname field stands for them here.
    EXPECT_FALSE(w.editor.hostname->font().bold());
    EXPECT_TRUE(w.LessMore->font().bold());
    // QFontInfo tells which font is really used, where the widget's own font only tells what was
    // asked for.
    EXPECT_TRUE(QFontInfo(w.LessMore->font()).fixedPitch());
    EXPECT_EQ(w.editor.password->echoMode(), QLineEdit::Password);
    // The style decides which character hides a password, so the style is asked for it and has to
    // answer with a star, whatever the platform's usual sign is.
    EXPECT_EQ(w.editor.password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, w.editor.password),
              '*');
    // No profile has been picked yet, so this is the mode a new editor starts with.
    EXPECT_TRUE(w.editor.AutoMode->isChecked());
    EXPECT_FALSE(w.editor.server_list->isEditable());
    EXPECT_TRUE(w.Image1->hasScaledContents());
    EXPECT_FALSE(w.Image1->pixmap().isNull());
    EXPECT_FALSE(w.windowIcon().isNull());
}

TEST_F(FrmMainTest, TheWindowIsTopmostWithAMinimiseButNoMaximiseBox)
{
    frmMain& w = Start();
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.acceptDrops());
    // First shown centred on the screen.
    const QPoint offCentre
        = w.frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // The horizontal and vertical offsets are added up, so 2 and 2 still pass while 3 and 2 do
    // not. This leaves room for rounding when sizes are halved.
    EXPECT_LE(offCentre.manhattanLength(), 4);
}

TEST_F(FrmMainTest, ControlsStandWhereTheirTwipsSay)
{
    struct Place
    {
        const char* name;
        QRect place; // relative to the window's client area, in pixels
    };
    // For a control inside a frame the frame's corner and the offset within it are written as a
    // sum. Rename starts at 2280 + 3120 = 5400 and is 855 wide, so it ends at 6255, short of
    // Frame1's right edge at 2280 + 4335 = 6615.
    const Place places[] = {
        {"drag_area", TwipsRect(120, 120, 2055, 2295)},
        {"Image1", TwipsRect(120 + 0, 120 + 240, 2040, 2040)},
        {"OptionButton", TwipsRect(120, 2460, 2055, 495)},
        {"about", TwipsRect(120, 3000, 2055, 495)},
        {"Help", TwipsRect(120, 3540, 2055, 495)},
        {"Exit", TwipsRect(120, 4080, 2055, 495)},
        // Frame1 and the window are taller by the Connection Settings button's row.
        {"Frame1", TwipsRect(2280, 120, 4335, 4455 + 405)},
        {"LessMore", TwipsRect(2280 + 3600, 120 + 180, 615, 225)},
        {"Frame4", TwipsRect(2280 + 120, 120 + 360, 4095, 1095)},
        {"add_button", TwipsRect(2280 + 240, 120 + 960, 855, 375)},
        {"save_button", TwipsRect(2280 + 1200, 120 + 960, 855, 375)},
        {"delete_button", TwipsRect(2280 + 2160, 120 + 960, 855, 375)},
        {"Rename", TwipsRect(2280 + 3120, 120 + 960, 855, 375)},
    };
    frmMain& w = Start();
    // The height comes to 5070 twips. Frame1 ends at 120 + 4860 = 4980, which leaves a margin of
    // 90 below it.
    EXPECT_EQ(w.size(), QSize(TwipsToPixels(6735), TwipsToPixels(4665 + 405)));
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        const QWidget* control = w.findChild<QWidget*>(QLatin1String(p.name));
        ASSERT_NE(control, nullptr);
        // A widget's own geometry counts from its parent, so the corner is mapped up to the window
        // before it is compared.
        const QRect onWindow(control->mapTo(&w, QPoint(0, 0)), control->size());
        EXPECT_EQ(onWindow, p.place);
    }
    // For the list only the corner is compared, and its size is left open.
    const QWidget* list = w.editor.server_list;
    EXPECT_EQ(list->mapTo(&w, QPoint(0, 0)), QPoint(TwipsToPixels(2280 + 240), TwipsToPixels(120 + 600)));
    EXPECT_EQ(w.Frame2->mapTo(w.Frame1, QPoint(0, 0)), QPoint(TwipsToPixels(120), TwipsToPixels(1560)));
    // Everything of the editor lies inside Frame1.
    for (const QWidget* control : w.Frame1->findChildren<QWidget*>()) {
        // Leaves out what would stay hidden even in a shown window, and unnamed widgets, which
        // include helpers that Qt creates inside its own controls.
        if (!control->isVisibleTo(&w) || control->objectName().isEmpty())
            continue;
        const QRect inFrame1(control->mapTo(w.Frame1, QPoint(0, 0)), control->size());
        EXPECT_TRUE(w.Frame1->rect().contains(inFrame1)) << control->objectName().toStdString();
    }
}

TEST_F(FrmMainTest, TheLayoutSwitchGoesCompactAndBackExactly)
{
    frmMain& w = Start();
    // Taken before the first click, as the state that the second click has to bring back in every
    // place and text.
    const QStringList full = LayoutState(w);

    QTest::mouseClick(w.LessMore, Qt::LeftButton);
    EXPECT_EQ(w.LessMore->text(), QStringLiteral(">>"));
    EXPECT_EQ(w.LessMore->toolTip(), QStringLiteral("Show More"));
    // Only the height shrinks, to 2070 - 405 = 1665 twips. Both frames start at 120 and are now
    // 1500 high, so they end at 1620, just above the window's lower edge.
    EXPECT_EQ(w.size(), QSize(TwipsToPixels(6735), TwipsToPixels(2070 - 405)));
    EXPECT_EQ(w.Frame1->height(), TwipsToPixels(1500));
    EXPECT_EQ(w.drag_area->height(), TwipsToPixels(1500));
    // The picture gets smaller along with its frame: 240 + 1200 = 1440 still fits into the 1500 of
    // the drop area.
    EXPECT_EQ(w.Image1->geometry(), TwipsRect(480, 240, 1140, 1200));
    EXPECT_EQ(QApplication::focusWidget(), w.editor.server_list);
    // The buttons of the list stay inside the cut-off window; the editor and left buttons fall below it.
    EXPECT_LE(w.Rename->mapTo(&w, QPoint(0, w.Rename->height())).y(), w.height());
    EXPECT_GE(w.Exit->y(), w.height());
    EXPECT_GE(w.Frame2->mapTo(&w, QPoint(0, 0)).y(), w.Frame1->y() + w.Frame1->height());

    QTest::mouseClick(w.LessMore, Qt::LeftButton);
    EXPECT_EQ(LayoutState(w), full);
    EXPECT_EQ(w.Image1->geometry(), TwipsRect(0, 240, 2040, 2040));
}

TEST_F(FrmMainTest, LeavingAnAnonymousUserNameFillsTheAddressAndMovesOn)
{
    // The name is compared without outer blanks and without regard to case, and is then written
    // back as "anonymous". The third case shows that a longer name such as "anonymous1" is no
    // match: password and focus stay as the user left them.
    struct Case
    {
        const char* name;
        QString typed;
        QString storedAddress; // null: not stored
        QString userName;
        QString password;
        const char* focused;
    };
    const Case cases[] = {
        {"blanks and capitals", QStringLiteral(" Anonymous "), QString(), QStringLiteral("anonymous"),
         kAnonymousEmailDefault, "startdir"},
        {"stored address", QStringLiteral("ANONYMOUS"), QStringLiteral("me@example.org"), QStringLiteral("anonymous"),
         QStringLiteral("me@example.org"), "startdir"},
        {"other name", QStringLiteral("anonymous1"), QStringLiteral("me@example.org"), QStringLiteral("anonymous1"),
         QStringLiteral("kept"), "port"},
    };
    // Only the name is listed, with no user name stored, so the last check can tell that the rule
    // wrote nothing to the profile.
    store.SaveValue(kServerNamesSection, QStringLiteral("Home"), kServerNamesValue);
    frmMain& w = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so the case without an address has to remove the key,
        // wherever it stands in the table.
        if (c.storedAddress.isNull())
            store.DeleteKey(kSetupSection, kAnonymousEmailKey);
        else
            store.SaveValue(kSetupSection, kAnonymousEmailKey, c.storedAddress);
        // A known password shows whether the rule replaced it or left it alone.
        w.editor.password->setText(QStringLiteral("kept"));
        w.editor.UserName->setFocus(Qt::TabFocusReason);
        // If the field did not really have the focus, moving on to the port would not count as
        // leaving it, and the rule would not run.
        ASSERT_EQ(QApplication::focusWidget(), w.editor.UserName);
        w.editor.UserName->setText(c.typed);
        // Leaving the field sets off the rule. After an anonymous name the focus then goes past
        // the port to the start folder, and otherwise it stays on the port.
        w.editor.port->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.editor.UserName->text(), c.userName);
        EXPECT_EQ(w.editor.password->text(), c.password);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focused));
    }
    // The rule does not save the profile.
    EXPECT_EQ(store.GetValue(QStringLiteral("Home"), kUsernameKey, QStringLiteral("missing")),
              QStringLiteral("missing"));
}

TEST_F(FrmMainTest, ExitSavesTheSelectedDescriptionAndEndsTheProgram)
{
    struct Case
    {
        const char* name;
        bool withProfile;
        QString lastServer;
    };
    // The empty list has to come first, because the store keeps the Home entry once the second
    // case has added it.
    for (const Case& c : {Case{"empty list", false, QString()}, Case{"selected", true, QStringLiteral("Home")}}) {
        SCOPED_TRACE(c.name);
        if (c.withProfile)
            store.SaveValue(kServerNamesSection, QStringLiteral("Home"), kServerNamesValue);
        // An old value shows that Exit really writes. With an empty list it has to store an empty
        // text over it, which differs from the "missing" given for an absent key.
        store.SaveValue(kSetupSection, kLastServerKey, QStringLiteral("before"));
        frmMain& w = Start();
        QTest::mouseClick(w.Exit, Qt::LeftButton);
        EXPECT_EQ(store.GetValue(kSetupSection, kLastServerKey, QStringLiteral("missing")), c.lastServer);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(ProgramExitRequested());
        window.reset();
    }
}

TEST_F(FrmMainTest, ACloseRequestWhileAnInputBoxWaitsEndsTheProgramToo)
{
    store.SaveValue(kServerNamesSection, QStringLiteral("Home"), kServerNamesValue);
    frmMain& w = Start();
    // The desktop asks the program to end while the Add box waits for the user.
    QTimer::singleShot(50, &w, [&w] {
        ASSERT_NE(QApplication::activeModalWidget(), nullptr);
        w.close();
    });
    QTest::mouseClick(w.add_button, Qt::LeftButton);

    // Reached once the box has gone. Closing the window stores the selected description just as
    // the Exit button does.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(ProgramExitRequested());
    EXPECT_EQ(store.GetValue(kSetupSection, kLastServerKey, QStringLiteral("missing")), QStringLiteral("Home"));
    // Add ended without going on to its message.
    EXPECT_EQ(ShownMessage(), QString());
    EXPECT_EQ(ListedDescriptions(), QStringList{QStringLiteral("Home")});
}

TEST_F(FrmMainTest, ADropOfLocalFilesQueuesTheirPathsWholeAndInOrder)
{
    // The queue is one object for the whole program, so drops left by an earlier test are removed
    // first.
    DropQueue::Instance().Clear();
    frmMain& w = Start();
    // Blanks, quotes, a tab, a letter outside ASCII, a folder and a name of 140 characters: each
    // path has to come through uncut and unchanged.
    const QStringList paths
        = {QStringLiteral("/tmp/drop test/b file.txt"), QStringLiteral("/tmp/a-folder"),
           QStringLiteral("/tmp/\"quoted\"\tand tab ü.bin"), QStringLiteral("/tmp/") + QString(140, QLatin1Char('x'))};
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    // A web link among the files is left out, without spoiling the drop or the order of the rest.
    urls.insert(1, QUrl(QStringLiteral("https://example.com/not-local")));

    bool accepted = false;
    SendDrop(&w, urls, &accepted);
    EXPECT_TRUE(accepted);
    QStringList taken;
    // One drop makes one entry in the queue, so a single take gives all four paths and leaves the
    // queue empty.
    ASSERT_TRUE(DropQueue::Instance().TakeNext(taken));
    EXPECT_EQ(taken, paths);
    EXPECT_TRUE(DropQueue::Instance().IsEmpty());
}

TEST_F(FrmMainTest, DropsOfNothingLocalAreIgnored)
{
    DropQueue::Instance().Clear();
    frmMain& w = Start();
    // A web file, a mixture of links without any local file, and a drop with no links at all.
    const QList<QList<QUrl>> drops = {
        {QUrl(QStringLiteral("https://example.com/file.txt"))},
        {QUrl(QStringLiteral("ftp://example.com/pub/")), QUrl(QStringLiteral("mailto:me@example.com"))},
        {},
    };
    for (const QList<QUrl>& urls : drops) {
        // Starts as true, so the check can pass only if SendDrop reports a refusal.
        bool accepted = true;
        SendDrop(&w, urls, &accepted);
        EXPECT_FALSE(accepted);
    }
    EXPECT_TRUE(DropQueue::Instance().IsEmpty());
}

TEST_F(FrmMainTest, ADropOnAnyControlReachesTheWindow)
{
    DropQueue::Instance().Clear();
    frmMain& w = Start();
    // Qt offers a drag to the nearest parent that takes drops when the control under it does not.
    // A control that took drops itself would keep them from the window.
    for (QWidget* target : {static_cast<QWidget*>(w.editor.hostname), static_cast<QWidget*>(w.Image1)})
        EXPECT_FALSE(target->acceptDrops()) << target->objectName().toStdString();
    EXPECT_TRUE(w.acceptDrops());
}

TEST_F(FrmMainTest, HelpMinimisesTheWindowAndOpensThePageBesideTheProgram)
{
    UrlRecorder opener;
    // Links to files now go to the recorder's Open slot and not to a program of the desktop, so
    // the test can see which page was asked for.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "Open");
    frmMain& w = Start();
    QTest::mouseClick(w.Help, Qt::LeftButton);
    // Removed before the checks, so that a failed ASSERT cannot leave Qt with a pointer to a
    // recorder that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    EXPECT_TRUE(w.windowState().testFlag(Qt::WindowMinimized));
    ASSERT_EQ(opener.opened.size(), 1);
    // The page is looked for in the folder of the running program, which here is the test's own.
    EXPECT_EQ(opener.opened.at(0).toLocalFile(),
              QCoreApplication::applicationDirPath() + QStringLiteral("/dropvane-help.html"));
}

TEST_F(FrmMainTest, OptionsAndAboutOpenTheirWindowsNotModal)
{
    frmMain& w = Start();
    QTest::mouseClick(w.OptionButton, Qt::LeftButton);
    ASSERT_NE(LoadedOptionForm(), nullptr);
    EXPECT_TRUE(LoadedOptionForm()->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Closed before About is opened, so that the disabled main window below can be put down to the
    // About window alone.
    LoadedOptionForm()->close();

    QTest::mouseClick(w.about, Qt::LeftButton);
    frmAbout* about = LoadedAboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The About window keeps the main window disabled while it is open, so a second press cannot reach it.
    EXPECT_FALSE(w.isEnabled());
    QTest::mouseClick(w.about, Qt::LeftButton);
    EXPECT_EQ(LoadedAboutWindow(), about);
    // Closing About has to enable the main window again, or the user could no longer reach it.
    about->cmdOK->click();
    EXPECT_TRUE(w.isEnabled());
}

// Under the offscreen platform no program opens pages, as on a desktop without a handler for them.
TEST_F(FrmMainTest, HelpSaysSoWhenTheDesktopCannotOpenThePage)
{
    frmMain& w = Start();
    QTest::mouseClick(w.Help, Qt::LeftButton);
    const QString page = QCoreApplication::applicationDirPath() + QStringLiteral("/dropvane-help.html");
    EXPECT_EQ(ShownMessage(),
              QStringLiteral("The Help Page Could Not Be Opened!  No Program Of This Desktop Opens ") + page);
    // The window is minimised only when the page did open. After a failure it stays up beside the
    // message.
    EXPECT_FALSE(w.windowState().testFlag(Qt::WindowMinimized));
}
