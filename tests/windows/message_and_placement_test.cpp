/*
 * Tests how windows are placed over the main window, and how the message window is loaded, reused
 * and closed. The placement arithmetic is checked first on plain twips, then on real widgets whose
 * outer sizes are fixed, so that the expected pixels do not depend on the platform's frame.
 * PlaceWindow is handed just the window to place, so a test supplies a main window by showing one
 * with the object name "frmMain". The message tests go through ShowMessage and inspect what
 * LoadedMessageWindow returns. A closed window may linger until DeleteClosedWindows runs, which
 * the fixture does after each test.
 */
#include "windows/dropvane_message.h"
#include "windows/place_window.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts the paint events of the widget it watches.
class PaintTally : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only counts. The base class returns false, so the watched widget still gets the event
        // and paints itself.
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Gives a shown window the outer place (frame included) asked for, whatever frame the platform draws.
void SetOuterPlace(QWidget* window, QRect outer)
{
    // Needs a window that is already shown: before that its frame is not known, and the two
    // rectangles would not tell the margins.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // QRect's right() is left plus width minus 1, and bottom() likewise, but in a difference of
    // two of them the 1 cancels out.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QRect client = outer.marginsRemoved(margins);
    // Qt sizes a window by its client area but moves it by the corner of its frame, so only the
    // size has the margins taken off. With a frame of 4 pixels left, right and below and 30 on
    // top, an outer 300 by 120 leaves a client area of 292 by 86.
    window->setFixedSize(client.size());
    window->move(outer.topLeft());
}

// A top-level window named as the main window is, with its drop picture, shown at an outer pixel place.
std::unique_ptr<QWidget> MakeMainWindow(QRect outer)
{
    // The caller owns the window, and the picture is deleted with it as its child. As a local of
    // the test it is gone before the next test starts, so a test without a main window finds none
    // left over.
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("frmMain"));
    auto* picture = new QWidget(window.get());
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(10, 10, 64, 64);
    window->show();
    SetOuterPlace(window.get(), outer);
    return window;
}

// Another window of the outer size asked for, hidden.
std::unique_ptr<QWidget> MakeWindow(QSize outerSize)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("SomeWindow"));
    // Shown once so that SetOuterPlace can measure the frame, then hidden so that a test can see
    // PlaceWindow show it.
    window->show();
    SetOuterPlace(window.get(), QRect(QPoint(0, 0), outerSize));
    window->hide();
    return window;
}

int VisibleWindowsNamed(const QString& name)
{
    // Closed windows that still wait for deletion are listed by topLevelWidgets() too; isVisible()
    // keeps them out of the count.
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name && window->isVisible())
            ++count;
    }
    return count;
}

void DeleteClosedWindows()
{
    // A deferred deletion normally waits for the event loop. Sending these events by type, for all
    // objects, carries them out now, so that a test can check the deletion without running a loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Both places are left, top, width and height in twips, 15 to the pixel; the expected rectangle is
// in pixels.
struct CentringCase
{
    const char* name;
    TwipsPlace window;
    TwipsPlace mainWindow;
    QRect expected;
};

// Each case leaves no message window behind, also when the cases share one process.
class ShowMessageTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs after a failed ASSERT too. The message window has no parent, so it outlives the
        // test's main window and has to be closed here.
        if (DropvaneMessage* window = LoadedMessageWindow())
            window->close();
        DeleteClosedWindows();
    }
};

} // namespace

// The left is the main window's left plus half the difference in width: 3000 + (6735 - 4500) / 2 =
// 4117.5 twips. A main window at or beyond an edge gives 0 on that axis, while the other axis is
// still centred. The last case starts inside the screen, at 15, so its negative result stands: 15
// + (1500 - 4500) / 2 = -1485 twips, or -99 pixels.
TEST(PlaceWindowTest, CentresOverTheMainWindowInTwips)
{
    const CentringCase cases[] = {
        // 4117.5 twips is 274.5 pixels, which goes to the even 274; 3635 twips is 242.33.
        {"worked example", {0, 0, 4500, 1800}, {3000, 2000, 6735, 5070}, {274, 242, 300, 120}},
        {"main window at the left edge", {0, 0, 4500, 1800}, {0, 2000, 6735, 5070}, {0, 242, 300, 120}},
        {"main window at the top edge", {0, 0, 4500, 1800}, {3000, 0, 6735, 5070}, {274, 0, 300, 120}},
        {"main window beyond the left and top edges", {0, 0, 4500, 1800}, {-450, -15, 6735, 5070}, {0, 0, 300, 120}},
        {"the window's own place does not count",
         {9000, 9000, 4500, 1800},
         {3000, 2000, 6735, 5070},
         {274, 242, 300, 120}},
        // A window larger than the main window near the edge is not kept inside the screen.
        {"larger than the main window", {0, 0, 4500, 1800}, {15, 15, 1500, 1500}, {-99, -9, 300, 120}},
    };
    for (const CentringCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(CentredPlacement(test.window, test.mainWindow), test.expected);
    }
}

TEST(PlaceWindowTest, MainWindowKeepsItsOwnPlace)
{
    // Nothing is centred here, just divided by 15: 6735 twips are 449 pixels and 5070 are 338.
    EXPECT_EQ(PixelPlacement({3000, 2100, 6735, 5070}), QRect(200, 140, 449, 338));
}

TEST(PlaceWindowTest, RealWindowIsCentredTopmostAndKeepsItsSize)
{
    // 3000, 2100 twips with 6735 by 5070 twips outside: the worked example, 100 twips lower.
    const auto mainWindow = MakeMainWindow({200, 140, 449, 338});
    // The numbers below hold only if the platform really gave the windows these outer places, so
    // the test stops here if it did not.
    ASSERT_EQ(mainWindow->frameGeometry(), QRect(200, 140, 449, 338));
    const auto window = MakeWindow({300, 120});
    ASSERT_EQ(window->frameGeometry().size(), QSize(300, 120));

    PlaceWindow(window.get());

    EXPECT_TRUE(window->isVisible());
    // Across, 200 + (449 - 300) / 2 = 274.5, which goes to 274; down, 140 + (338 - 120) / 2 = 249.
    EXPECT_EQ(window->frameGeometry(), QRect(274, 249, 300, 120));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(mainWindow->frameGeometry(), QRect(200, 140, 449, 338));
}

TEST(PlaceWindowTest, MainWindowAtTheLeftEdgeSendsWindowsThere)
{
    const auto mainWindow = MakeMainWindow({0, 140, 449, 338});
    const auto window = MakeWindow({300, 120});
    // MakeWindow leaves the window at 0, 0. Moving it away first makes sure that the 0 expected
    // below comes from PlaceWindow.
    window->move(500, 500);

    PlaceWindow(window.get());

    EXPECT_EQ(window->frameGeometry(), QRect(0, 249, 300, 120));
}

TEST(PlaceWindowTest, MainWindowStaysWhereItIsAndBecomesTopmostAndVisible)
{
    const auto mainWindow = MakeMainWindow({200, 140, 449, 338});
    // Qt hides a window whose flags are changed, so making it topmost also takes a new show, which
    // must not shift it.
    mainWindow->hide();

    PlaceWindow(mainWindow.get());

    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_TRUE(mainWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(mainWindow->frameGeometry(), QRect(200, 140, 449, 338));

    // Already topmost and shown: nothing moves.
    PlaceWindow(mainWindow.get());
    EXPECT_EQ(mainWindow->frameGeometry(), QRect(200, 140, 449, 338));
}

TEST(PlaceWindowTest, WithoutMainWindowTheWindowIsShownWhereItIs)
{
    const auto window = MakeWindow({300, 120});
    // With no main window to centre over, this place must survive the change of flags and the
    // show.
    window->move(50, 60);

    PlaceWindow(window.get());

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frameGeometry(), QRect(50, 60, 300, 120));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(PlaceWindowTest, RepaintsTheDropPicture)
{
    const auto mainWindow = MakeMainWindow({200, 140, 449, 338});
    QWidget* picture = mainWindow->findChild<QWidget*>(QStringLiteral("Image1"));
    ASSERT_NE(picture, nullptr);
    // Lets the paints caused by showing the main window happen before the tally starts.
    QCoreApplication::processEvents();
    PaintTally counter;
    picture->installEventFilter(&counter);
    const auto window = MakeWindow({300, 120});

    PlaceWindow(window.get());
    QCoreApplication::processEvents();

    // A repaint may arrive as more than one paint event, so the exact number is left open.
    EXPECT_GE(counter.paints, 1);
    picture->removeEventFilter(&counter);
}

TEST_F(ShowMessageTest, LoadsTheMessageWindowWithItsControls)
{
    const auto mainWindow = MakeMainWindow({200, 140, 449, 338});

    ShowMessage(QStringLiteral("Profile saved"));

    DropvaneMessage* window = LoadedMessageWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("DropvaneMessage"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dropvane Message"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(window->size(), QSize(293, 111));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->transientParent(), mainWindow->windowHandle())
        << "transient for the main window, out of the task bar";
    EXPECT_EQ(window->parentWidget(), nullptr) << "not a child: it must stay usable while the main window is disabled";
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(window->isModal());

    // Looking a control up by name and comparing it with the member proves both the object name
    // and that the control belongs to this window.
    EXPECT_EQ(window->findChild<QGroupBox*>(QStringLiteral("Frame1")), window->Frame1);
    EXPECT_EQ(window->Frame1->title(), QString());
    EXPECT_EQ(window->Frame1->geometry(), QRect(8, 0, 281, 77));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Image2")), window->Image2);
    EXPECT_EQ(window->Image2->parentWidget(), window->Frame1);
    // Measured from the corner of Frame1, its parent, not from the window's.
    EXPECT_EQ(window->Image2->geometry(), QRect(8, 24, 32, 32));
    EXPECT_FALSE(window->Image2->pixmap().isNull());
    EXPECT_EQ(window->findChild<QPlainTextEdit*>(QStringLiteral("TheMessage")), window->TheMessage);
    EXPECT_EQ(window->TheMessage->geometry(), QRect(56, 16, 225, 53));
    EXPECT_EQ(window->TheMessage->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(window->TheMessage->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // QFont::family() gives the family asked for, so this also passes where the font is not
    // installed.
    EXPECT_EQ(window->TheMessage->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(window->TheMessage->font().pointSizeF(), 8.25);
    EXPECT_TRUE(window->TheMessage->font().bold());
    EXPECT_EQ(window->TheMessage->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("OKButton")), window->OKButton);
    EXPECT_EQ(window->OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(window->OKButton->geometry(), QRect(104, 80, 81, 25));

    EXPECT_EQ(window->TheMessage->toPlainText(), QStringLiteral("Profile saved"));
    EXPECT_TRUE(window->isVisible());
    // Centred over the main window by its outer size, frame included, which stays as it is.
    const QRect outer = window->frameGeometry();
    EXPECT_EQ(outer, CentredPlacement(OuterPlace(window), OuterPlace(mainWindow.get())));
    // Outer size less client size is what the frame adds; both windows must have the same kind of
    // frame.
    EXPECT_EQ(outer.size() - window->size(), mainWindow->frameGeometry().size() - mainWindow->size());
}

TEST_F(ShowMessageTest, SecondMessageReusesTheWindowAndReplacesTheText)
{
    const auto mainWindow = MakeMainWindow({200, 140, 449, 338});

    ShowMessage(QStringLiteral("first"));
    // A QPointer turns null if its window is deleted, so a second window in place of the first
    // cannot pass the comparison below.
    const QPointer<DropvaneMessage> first = LoadedMessageWindow();
    ShowMessage(QStringLiteral("second"));

    EXPECT_EQ(LoadedMessageWindow(), first.data());
    EXPECT_EQ(VisibleWindowsNamed(QStringLiteral("DropvaneMessage")), 1);
    EXPECT_EQ(first->TheMessage->toPlainText(), QStringLiteral("second"));
}

TEST_F(ShowMessageTest, CrLfBreaksLines)
{
    ShowMessage(QStringLiteral("Profile\r\nsaved"));

    ASSERT_NE(LoadedMessageWindow(), nullptr);
    EXPECT_EQ(LoadedMessageWindow()->TheMessage->toPlainText(), QStringLiteral("Profile\nsaved"));
    // The text has one block per line. Two blocks show that the pair counts as a single break.
    EXPECT_EQ(LoadedMessageWindow()->TheMessage->document()->blockCount(), 2);
}

TEST_F(ShowMessageTest, OkButtonAndCloseBoxUnloadTheWindow)
{
    struct UnloadCase
    {
        const char* name;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*unload)(DropvaneMessage*);
    };
    const UnloadCase cases[] = {
        {"OKButton", [](DropvaneMessage* window) { QTest::mouseClick(window->OKButton, Qt::LeftButton); }},
        {"close box", [](DropvaneMessage* window) { window->close(); }},
    };
    const auto mainWindow = MakeMainWindow({200, 140, 449, 338});
    for (const UnloadCase& test : cases) {
        SCOPED_TRACE(test.name);
        ShowMessage(QStringLiteral("going"));
        const QPointer<DropvaneMessage> window = LoadedMessageWindow();
        ASSERT_NE(window, nullptr);

        test.unload(window);

        // The window must count as unloaded as soon as it is closed, before its deferred deletion
        // is carried out.
        EXPECT_EQ(LoadedMessageWindow(), nullptr);
        DeleteClosedWindows();
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(VisibleWindowsNamed(QStringLiteral("DropvaneMessage")), 0);

        // The next message loads a new window.
        ShowMessage(QStringLiteral("back"));
        ASSERT_NE(LoadedMessageWindow(), nullptr);
        EXPECT_EQ(LoadedMessageWindow()->TheMessage->toPlainText(), QStringLiteral("back"));
        // Unloads this window as well, so that the next case starts with none.
        LoadedMessageWindow()->close();
        DeleteClosedWindows();
    }
}

TEST_F(ShowMessageTest, StaysUsableWhileTheMainWindowIsDisabled)
{
    const auto mainWindow = MakeMainWindow({200, 140, 449, 338});
    mainWindow->setEnabled(false);

    ShowMessage(QStringLiteral("while disabled"));
    ASSERT_NE(LoadedMessageWindow(), nullptr);
    EXPECT_TRUE(LoadedMessageWindow()->OKButton->isEnabled());
    // A disabled button ignores clicks, so the unloading below also shows that the button really
    // worked.
    QTest::mouseClick(LoadedMessageWindow()->OKButton, Qt::LeftButton);

    EXPECT_EQ(LoadedMessageWindow(), nullptr);
}

TEST_F(ShowMessageTest, WithoutMainWindowTheMessageIsStillShown)
{
    ShowMessage(QStringLiteral("alone"));

    ASSERT_NE(LoadedMessageWindow(), nullptr);
    EXPECT_TRUE(LoadedMessageWindow()->isVisible());
    EXPECT_EQ(LoadedMessageWindow()->windowHandle()->transientParent(), nullptr);
    // ShowMessage has returned with its window still open, and no modal window holds up the rest
    // of the program.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
