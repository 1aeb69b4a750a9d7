// The About window over the real main window: its controls, Enter and Esc, the home-page link, the
// system information window and the hidden picture.

#include "control_places.h"
#include "frm_main_fixture.h"
#include "platform/twips.h"
#include "windows/about_texts.h"
#include "windows/form_geometry.h"
#include "windows/frm_about.h"
#include "windows/place_window.h"
#include "windows/sys_info.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The three modifiers that have to be held together with P on the OK button to switch the hidden
// picture on or off.
const Qt::KeyboardModifiers kShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Closes the windows a test may have left open before the base fixture's TearDown runs, because
// closing the About window enables the main window and moves its focus, so the main window must
// still exist then.
class FrmAboutTest : public FrmMainTest
{
protected:
    void TearDown() override
    {
        if (frmAbout* about = LoadedAboutWindow())
            about->close();
        // Closed on its own, because the system information window stays open when the About
        // window goes.
        if (SysInfo* info = LoadedSysInfoWindow())
            info->close();
        ProcessEvents();
        // Without a running event loop, processing events does not carry out deleteLater requests,
        // so they are sent explicitly; otherwise a closed window could live on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrmMainTest::TearDown();
    }

    // Starts the main window and presses its About button.
    frmAbout& Open()
    {
        frmMain& w = Start();
        QTest::mouseClick(w.about, Qt::LeftButton);
        ProcessEvents();
        frmAbout* about = LoadedAboutWindow();
        // An EXPECT, because the ASSERT macros can only be used in functions that return void.
        EXPECT_NE(about, nullptr);
        return *about;
    }
};

// One row of the control table. The name is looked up as the object name, the parent is the object
// name of the direct parent, and the place is relative to that parent, so a control in Frame1 is
// measured from the frame's corner and not from the window's.
struct ControlCase
{
    const char* name;
    const char* parent;
    QRect place;
    QString text;
    QString toolTip;
};

} // namespace

// The main window is blocked by being disabled, not by Qt's modality: the About window is not
// modal and no modal widget is active. That is why closing it has to enable the main window again.
TEST_F(FrmAboutTest, TheAboutButtonShowsItPlacedOverTheDisabledMainWindow)
{
    frmAbout& about = Open();
    EXPECT_TRUE(about.isVisible());
    EXPECT_FALSE(about.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(about.isEnabled());
    // Both rectangles are outer ones, with the window manager's frames, so the windows are centred
    // by what the user sees and not by their client areas.
    EXPECT_EQ(about.frameGeometry(), CentredPlacement(OuterPlace(&about), OuterPlace(window.get())));
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(FrmAboutTest, TheWindowShowsTheVersionAndTheDescription)
{
    frmAbout& about = Open();
    EXPECT_EQ(about.objectName(), QStringLiteral("frmAbout"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Dropvane!"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 1.5"));
    EXPECT_EQ(about.lblDescription->text(),
              QStringLiteral("Automatically FTP's dragged and dropped files from your desktop to the FTP Server of "
                             "your choice."));
    // The whole description shows in its box.
    const QLabel& description = *about.lblDescription;
    ASSERT_TRUE(description.wordWrap());
    EXPECT_LE(description.heightForWidth(description.width()), description.height());
    EXPECT_EQ(AboutVersionText(1, 5), QStringLiteral("Version 1.5"));
    EXPECT_EQ(AboutVersionText(2, 10), QStringLiteral("Version 2.10"));
}

TEST_F(FrmAboutTest, ItIsAFixedDialogWithoutAControlBox)
{
    frmAbout& about = Open();
    EXPECT_EQ(about.size(), QSize(TwipsToPixels(5640), TwipsToPixels(4425)));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    const Qt::WindowFlags flags = about.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(about.windowIcon().isNull());
    // The native window exists only once the widget has been created on the platform, so this is
    // asserted before the handle is used below.
    ASSERT_NE(about.windowHandle(), nullptr);
    EXPECT_EQ(about.windowHandle()->transientParent(), window->windowHandle()) << "out of the task bar";
    EXPECT_EQ(about.parentWidget(), nullptr) << "a child window would be disabled with the main window";
}

TEST_F(FrmAboutTest, TheControlsHaveTheirTextsAndPlaces)
{
    frmAbout& about = Open();
    // Places are in twips, 1440 to the inch. The two buttons are children of the window although
    // they are drawn inside Frame2: cmdOK spans 4080 to 5340 across, within the frame's 3960 to
    // 5535. This lets OK stay visible when the frames are hidden for the picture. Image2 is 4440
    // high, slightly more than the window's 4425, so it covers the window fully.
    const ControlCase cases[] = {
        {"Image1", "frmAbout", TwipsRect(120, 120, 735, 735), QString(), QString()},
        {"lblTitle", "frmAbout", TwipsRect(960, 120, 4605, 405), QStringLiteral("Dropvane!"), QString()},
        {"lblVersion", "frmAbout", TwipsRect(960, 630, 4605, 225), QStringLiteral("Version 1.5"), QString()},
        {"lblDescription", "frmAbout", TwipsRect(960, 960, 4605, 1125), kProgramDescription, QString()},
        {"Frame1", "frmAbout", TwipsRect(120, 2280, 3735, 2055), QString(), QString()},
        {"lblFirstLine", "Frame1", TwipsRect(120, 240, 3480, 225), kAboutFirstLine, QString()},
        {"lblSecondLine", "Frame1", TwipsRect(120, 480, 3495, 255), kAboutSecondLine, QString()},
        {"lblHomePage", "Frame1", TwipsRect(120, 720, 3495, 255), kHomePageAddress, QString()},
        {"lblCredit", "Frame1", TwipsRect(120, 1080, 3495, 255), QStringLiteral("Sockets by Qt, from The Qt Company"),
         QStringLiteral("Makers of Qt")},
        {"Frame2", "frmAbout", TwipsRect(3960, 2280, 1575, 2055), QString(), QString()},
        {"cmdOK", "frmAbout", TwipsRect(4080, 2520, 1260, 705), QStringLiteral("OK"),
         QStringLiteral("Close About Dialog")},
        {"cmdSysInfo", "frmAbout", TwipsRect(4080, 3480, 1245, 705), QStringLiteral("&System Info..."),
         QStringLiteral("Show System Information")},
        {"Image2", "frmAbout", TwipsRect(0, 0, 5640, 4440), QString(), QString()},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The search goes down through all levels, so the labels inside Frame1 are found from the
        // window too; the parent check below then tells the levels apart.
        const QWidget* control = about.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(c.parent));
        EXPECT_EQ(control->geometry(), c.place);
        EXPECT_EQ(control->toolTip(), c.toolTip);
        // A label that holds a picture matches none of the three branches, so the empty text in
        // the rows for Image1 and Image2 is not compared.
        if (const auto* label = qobject_cast<const QLabel*>(control); label && label->pixmap().isNull()) {
            EXPECT_EQ(label->text(), c.text);
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            EXPECT_EQ(button->text(), c.text);
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
            EXPECT_EQ(frame->title(), c.text);
        }
    }
    EXPECT_FALSE(about.Image1->pixmap().isNull());
    EXPECT_FALSE(about.Image2->pixmap().isNull());
    // isHidden tells that the picture itself was hidden, which a plain visibility check could not
    // tell apart from a window that is not shown.
    EXPECT_TRUE(about.Image2->isHidden());
    EXPECT_TRUE(about.lblTitle->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(about.lblVersion->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(about.lblSecondLine->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(about.lblHomePage->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(about.lblCredit->alignment().testFlag(Qt::AlignHCenter));
    // The credit names the toolkit whose sockets the program uses, not a socket control it does not.
    EXPECT_FALSE(about.lblCredit->text().contains(QStringLiteral("SocketWrench")));
}

TEST_F(FrmAboutTest, TheFontsAndColoursAreTheForms)
{
    frmAbout& about = Open();
    // family() gives the requested name even where that font is not installed, so these checks do
    // not depend on the fonts of the machine.
    EXPECT_EQ(about.lblTitle->font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(about.lblTitle->font().pointSizeF(), 14.25);
    EXPECT_TRUE(about.lblTitle->font().bold());
    EXPECT_EQ(about.lblTitle->palette().color(QPalette::WindowText), QColor(Qt::black));
    for (const QLabel* label : {about.lblVersion, about.lblDescription, about.lblFirstLine, about.lblSecondLine}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->font().family(), QStringLiteral("Fixedsys"));
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 9);
    }
    EXPECT_EQ(about.lblDescription->palette().color(QPalette::WindowText), QColor(Qt::black));
    const QFont link = about.lblHomePage->font();
    EXPECT_EQ(link.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(link.pointSizeF(), 8.25);
    EXPECT_TRUE(link.bold());
    EXPECT_TRUE(link.underline());
    EXPECT_EQ(about.lblHomePage->palette().color(QPalette::WindowText), QColor(Qt::blue));
    const QFont credit = about.lblCredit->font();
    EXPECT_EQ(credit.family(), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(credit.pointSizeF(), 8.25);
    EXPECT_TRUE(credit.bold());
    EXPECT_TRUE(credit.italic());
    // The background is system colour 10, the window's.
    EXPECT_EQ(about.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
}

// Both lines start at the same row, Line1 one pixel high and Line2 two. Line1 has to lie in front:
// it covers the first row of Line2 and leaves the second as the white edge. If the stacking were
// swapped, the geometry checks would still pass, and only the pixels read from the grabbed picture
// would show it.
TEST_F(FrmAboutTest, TheRuleIsAGreyLineOverAWhiteOne)
{
    frmAbout& about = Open();
    const int top = TwipsToPixels(2160);
    // The width is the right end minus the left end: 5565 - 120 = 5445 twips for the grey line and
    // 5430 for the white one.
    EXPECT_EQ(about.Line1->geometry(), QRect(TwipsToPixels(120), top, TwipsToPixels(5565 - 120), 1));
    EXPECT_EQ(about.Line2->geometry(), QRect(TwipsToPixels(120), top, TwipsToPixels(5550 - 120), 2));
    EXPECT_EQ(about.Line1->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(about.Line2->palette().color(QPalette::Window), QColor(Qt::white));
    const QImage picture = about.grab().toImage();
    EXPECT_EQ(picture.pixelColor(100, top), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(picture.pixelColor(100, top + 1), QColor(Qt::white));
}

TEST_F(FrmAboutTest, EnterEscAndOkCloseItAndEnableTheMainWindow)
{
    // Keys are sent to OK, to System Info and to the window itself, so OK must answer Esc
    // whichever button has the focus, and the keypad's Enter without any button receiving it
    // directly.
    const std::pair<const char*, std::function<void(frmAbout&)>> ways[] = {
        {"OK", [](frmAbout& about) { QTest::mouseClick(about.cmdOK, Qt::LeftButton); }},
        {"Enter on OK", [](frmAbout& about) { QTest::keyClick(about.cmdOK, Qt::Key_Return); }},
        {"keypad Enter", [](frmAbout& about) { QTest::keyClick(&about, Qt::Key_Enter); }},
        {"Esc on OK", [](frmAbout& about) { QTest::keyClick(about.cmdOK, Qt::Key_Escape); }},
        {"Esc on System Info", [](frmAbout& about) { QTest::keyClick(about.cmdSysInfo, Qt::Key_Escape); }},
        {"the window manager's close", [](frmAbout& about) { about.close(); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        frmAbout& about = Open();
        // The guard turns null when the window is destroyed, so it can be asked after the close,
        // when the reference itself may no longer be used.
        QPointer<frmAbout> guard(&about);
        ASSERT_FALSE(window->isEnabled());
        close(about);
        ProcessEvents();
        // The window counts as unloaded as soon as it is closed, before its deferred deletion is
        // carried out below.
        EXPECT_EQ(LoadedAboutWindow(), nullptr);
        EXPECT_TRUE(window->isEnabled());
        // The focus moves from the About button, which opened the window, to the list.
        EXPECT_EQ(window->focusWidget(), window->editor.server_list);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        EXPECT_EQ(LoadedSysInfoWindow(), nullptr) << "Esc and Enter press OK, not System Info";
        // Drops the main window so that the next way of closing begins with a fresh one, with no
        // focus or enabled state carried over.
        window.reset();
    }
}

// Enter presses the button that receives it, so on System Info it does not fall back to OK and the
// About window stays loaded.
TEST_F(FrmAboutTest, EnterOnSystemInfoPressesThatButton)
{
    frmAbout& about = Open();
    QTest::keyClick(about.cmdSysInfo, Qt::Key_Return);
    ProcessEvents();
    EXPECT_NE(LoadedSysInfoWindow(), nullptr);
    EXPECT_EQ(LoadedAboutWindow(), &about);
}

TEST_F(FrmAboutTest, ClosingWithADisabledServerListLeavesTheFocusAlone)
{
    frmAbout& about = Open();
    // Disabled explicitly, the list stays disabled when its window is enabled again, so it cannot
    // take the focus on closing.
    window->editor.server_list->setEnabled(false);
    about.cmdOK->click();
    ProcessEvents();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_NE(window->focusWidget(), window->editor.server_list);
}

TEST_F(FrmAboutTest, SystemInfoOpensTheSystemInformationWindowWhichOutlivesIt)
{
    frmAbout& about = Open();
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    ProcessEvents();
    SysInfo* info = LoadedSysInfoWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(LoadedAboutWindow(), &about) << "the About window stays open";
    EXPECT_TRUE(about.isVisible());

    about.cmdOK->click();
    ProcessEvents();
    // Carries out the About window's deletion, which would also destroy the system information
    // window if it were its child.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LoadedAboutWindow(), nullptr);
    // Compared as a pointer first, so that info is used below only if it is still the loaded
    // window.
    ASSERT_EQ(LoadedSysInfoWindow(), info);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->isEnabled());
}

TEST_F(FrmAboutTest, TheLinkOpensTheHomePageWithTheDesktopsHandlerUnderTheHourglass)
{
    frmAbout& about = Open();
    UrlRecorder opener;
    QList<Qt::CursorShape> pointers;
    // The pointer's shape is read from inside the handler, because it is already restored by the
    // time the click returns.
    opener.whileOpening = [&] { pointers.append(about.cursor().shape()); };
    // Sends https addresses to the recorder's Open slot instead of a browser. The handler is
    // removed right after the click, since the recorder is local to this test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "Open");
    QTest::mouseClick(about.lblHomePage, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.at(0), QUrl(kHomePageAddress));
    // The address that is opened must be the one the label shows.
    EXPECT_EQ(opener.opened.at(0).toString(), about.lblHomePage->text());
    ASSERT_EQ(pointers.size(), 1);
    EXPECT_EQ(pointers.at(0), Qt::WaitCursor);
    EXPECT_EQ(about.cursor().shape(), Qt::ArrowCursor) << "the pointer is back to the default one";
}

// The hourglass has to be taken back when opening fails as well, and the failure must not close
// the window.
TEST_F(FrmAboutTest, ALinkThatNothingOpensLeavesThePointerAsItWas)
{
    frmAbout& about = Open();
    // Under the offscreen platform no program opens pages.
    QTest::mouseClick(about.lblHomePage, Qt::LeftButton);
    EXPECT_EQ(about.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(about.isVisible());
}

TEST_F(FrmAboutTest, CtrlShiftAltPShowsThePictureWithOnlyOkOnIt)
{
    frmAbout& about = Open();
    about.cmdOK->setFocus();
    QTest::keyClick(about.cmdOK, Qt::Key_P, kShiftCtrlAlt);

    EXPECT_TRUE(about.Image2->isVisibleTo(&about));
    EXPECT_EQ(about.Image2->geometry(), QRect(0, 0, TwipsToPixels(5640), TwipsToPixels(4440)));
    EXPECT_TRUE(about.cmdOK->isVisibleTo(&about));
    // OK keeps its size and column and moves down by 3622 - 2520 = 1102 twips.
    EXPECT_EQ(about.cmdOK->geometry(), TwipsRect(4080, 3622, 1260, 705));
    // Direct children are enough, since hiding a frame hides the labels in it. Names that start
    // with qt_ belong to Qt's own helper widgets and are passed over.
    const auto controls = about.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        if (control != about.cmdOK && control != about.Image2
            && !control->objectName().startsWith(QLatin1String("qt_"))) {
            EXPECT_FALSE(control->isVisibleTo(&about)) << control->objectName().toStdString();
        }
    }
    // OK lies on the picture, in front of it.
    EXPECT_EQ(about.childAt(about.cmdOK->geometry().center()), about.cmdOK);
}

TEST_F(FrmAboutTest, CtrlShiftAltPTwiceRestoresTheWindowExactly)
{
    frmAbout& about = Open();
    const QStringList before = ControlPlaces(about);
    QTest::keyClick(about.cmdOK, Qt::Key_P, kShiftCtrlAlt);
    // Makes sure that the first press changed something; otherwise the comparison after the second
    // press would pass with a shortcut that does nothing.
    ASSERT_NE(ControlPlaces(about), before);
    QTest::keyClick(about.cmdOK, Qt::Key_P, kShiftCtrlAlt);
    EXPECT_EQ(ControlPlaces(about), before);
    EXPECT_EQ(about.cmdOK->y(), TwipsToPixels(2520));
    EXPECT_TRUE(about.Image2->isHidden());
}

TEST_F(FrmAboutTest, OtherKeysAndOtherModifiersDoNothing)
{
    // The first three rows each leave out one of the three modifiers, the fourth has none, and the
    // last two hold all three with a wrong key.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> presses[] = {
        {Qt::Key_P, Qt::ControlModifier | Qt::AltModifier},
        {Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier},
        {Qt::Key_P, Qt::ShiftModifier | Qt::AltModifier},
        {Qt::Key_P, Qt::NoModifier},
        {Qt::Key_O, kShiftCtrlAlt},
        {Qt::Key_Q, kShiftCtrlAlt},
    };
    frmAbout& about = Open();
    const QStringList before = ControlPlaces(about);
    for (const auto& [key, modifiers] : presses) {
        SCOPED_TRACE(QKeySequence(static_cast<int>(modifiers) | key).toString().toStdString());
        QTest::keyClick(about.cmdOK, key, modifiers);
        // Compared after each press and not once at the end, because two unwanted switches would
        // cancel each other out.
        EXPECT_EQ(ControlPlaces(about), before);
        EXPECT_EQ(LoadedAboutWindow(), &about);
    }
    // Only a press on OK counts.
    QTest::keyClick(about.cmdSysInfo, Qt::Key_P, kShiftCtrlAlt);
    EXPECT_EQ(ControlPlaces(about), before);
}

TEST_F(FrmAboutTest, ClosingInThePictureStateWorksAndTheNextOpeningIsNormal)
{
    frmAbout& about = Open();
    const QStringList normal = ControlPlaces(about);
    QTest::keyClick(about.cmdOK, Qt::Key_P, kShiftCtrlAlt);
    QTest::keyClick(about.cmdOK, Qt::Key_Escape);
    ProcessEvents();
    // The old window is deleted before the next one opens, so nothing of its picture state can be
    // reused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LoadedAboutWindow(), nullptr);
    EXPECT_TRUE(window->isEnabled());

    // Pressed directly instead of through Open, which would start the main window again; here the
    // same main window must be able to open the dialog a second time.
    QTest::mouseClick(window->about, Qt::LeftButton);
    ASSERT_NE(LoadedAboutWindow(), nullptr);
    // Compared with the places noted in the first window before the picture was shown, so the
    // picture state must not carry over to a new window.
    EXPECT_EQ(ControlPlaces(*LoadedAboutWindow()), normal);
}
