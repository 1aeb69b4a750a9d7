// How the forms look as a window manager shows them: frame captions set into the border, dialogs wide
// enough for their titles in the forms' font, and windows centred on the screen by their outer size.

#include "connection_settings_driver.h"
#include "frm_main_fixture.h"
#include "support/dialog_answerer.h"
#include "windows/connection_settings.h"
#include "windows/dropvane_message.h"
#include "windows/form_dialogs.h"
#include "windows/form_session_windows.h"
#include "windows/ftp_status.h"
#include "windows/help_page.h"
#include "windows/option_form.h"
#include "windows/sys_info.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The caption's place in the window, as the frame's style lays it out.
QRect CaptionPlace(const QWidget* window, const QGroupBox* frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    return {frame->mapTo(window, caption.topLeft()), caption.size()};
}

// The row, in the window, where the frame's top border line is drawn: the first row near the frame's top
// that is not the window's background, midway between the caption's end and the frame's right end. The
// frame's first two rows are left out: a frame above may end there.
int BorderRow(const QWidget* window, const QImage& picture, const QGroupBox* frame)
{
    const QPoint topLeft = frame->mapTo(window, QPoint());
    const QPoint top((CaptionPlace(window, frame).right() + topLeft.x() + frame->width()) / 2, topLeft.y() + 2);
    const QColor background = window->palette().color(QPalette::Window);
    for (int y = top.y(); y < top.y() + frame->height(); ++y) {
        const QColor colour = picture.pixelColor(top.x(), y);
        if (std::abs(colour.lightness() - background.lightness()) > 24)
            return y;
    }
    return -1;
}

// Every captioned frame of the window has its caption across its top border line, and every control that
// lies within the frame lies below that line with room to spare, clear of the caption.
void ExpectCaptionsInTheBorder(QWidget* window)
{
    const QImage picture = window->grab().toImage();
    const auto frames = window->findChildren<QGroupBox*>();
    for (const QGroupBox* frame : frames) {
        if (frame->title().isEmpty() || !frame->isVisibleTo(window))
            continue;
        SCOPED_TRACE(frame->objectName().toStdString());
        const int border = BorderRow(window, picture, frame);
        const QRect caption = CaptionPlace(window, frame);
        ASSERT_GE(border, 0);
        EXPECT_LT(caption.top(), border);
        EXPECT_GT(caption.bottom(), border);
        const QRect whole(frame->mapTo(window, QPoint()), frame->size());
        const auto controls = window->findChildren<QWidget*>();
        for (const QWidget* control : controls) {
            if (control == frame || qobject_cast<const QGroupBox*>(control) || !control->isVisibleTo(window)
                || control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QRect place(control->mapTo(window, QPoint()), control->size());
            // Inside the frame: its child, or a control of the window drawn within it.
            if (!frame->isAncestorOf(control) && !whole.contains(place))
                continue;
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_GE(place.top(), border + 2);
            EXPECT_FALSE(place.intersects(caption));
        }
    }
}

class FormFinishTest : public FrmMainTest
{
protected:
    void TearDown() override
    {
        if (OptionForm* form = LoadedOptionForm())
            form->close();
        if (SysInfo* info = LoadedSysInfoWindow())
            info->close();
        ProcessEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrmMainTest::TearDown();
    }
};

void ExpectTheFormsFont(const SeenDialog& dialog)
{
    EXPECT_EQ(dialog.font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_DOUBLE_EQ(dialog.font.pointSizeF(), 8.25);
}

} // namespace

TEST_F(FormFinishTest, EveryFrameSetsItsCaptionIntoItsBorder)
{
    frmMain& w = Start();
    ExpectCaptionsInTheBorder(&w);
    QTest::mouseClick(w.OptionButton, Qt::LeftButton);
    ASSERT_NE(LoadedOptionForm(), nullptr);
    ExpectCaptionsInTheBorder(LoadedOptionForm());
    ShowMessage(QStringLiteral("Entry Not Created."));
    ExpectCaptionsInTheBorder(LoadedMessageWindow());
    ExpectCaptionsInTheBorder(&ShowSysInfoWindow());
}

TEST_F(FormFinishTest, TheConnectionSettingsFramesSetTheirCaptionsIntoTheirBorders)
{
    StoreProfile({QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("21"), QString(), QString(),
                  QString(), QStringLiteral("3")});
    store.SaveValue(QStringLiteral("Alpha"), QStringLiteral("trusted certificate"),
                    QStringLiteral("00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:"
                                   "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF"));
    frmMain& w = Start();
    ConnectionSettingsDriver driver([](ConnectionSettings& window) {
        ASSERT_TRUE(window.CertificateLine->isVisibleTo(&window));
        ExpectCaptionsInTheBorder(&window);
        EXPECT_GE(window.width(), TitleRoomWidth(window.windowTitle()));
        window.CancelButton->click();
    });
    QTest::mouseClick(w.ConnectionButton, Qt::LeftButton);
}

// The two boxes the options window once drew on their frames' top borders.
TEST_F(FormFinishTest, TheOptionsBoxesLieBelowTheirFramesBorders)
{
    frmMain& w = Start();
    QTest::mouseClick(w.OptionButton, Qt::LeftButton);
    OptionForm* form = LoadedOptionForm();
    ASSERT_NE(form, nullptr);
    const QImage picture = form->grab().toImage();
    const std::pair<QGroupBox*, QWidget*> cases[] = {{form->Frame2, form->ASCIIEntry}, {form->Frame4, form->AnonEmail}};
    for (const auto& [frame, box] : cases) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_GE(box->y(), BorderRow(form, picture, frame) + 2);
    }
}

TEST_F(FormFinishTest, TheInputBoxesAndTheDeleteQuestionShowTheirWholeTitleInTheFormsFont)
{
    StoreProfile({QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("21"), QString(), QString(),
                  QString(), QStringLiteral("3")});
    frmMain& w = Start();
    DialogAnswerer answers;
    answers.Cancel();
    QTest::mouseClick(w.add_button, Qt::LeftButton);
    CloseMessage();
    answers.Cancel();
    QTest::mouseClick(w.Rename, Qt::LeftButton);
    CloseMessage();
    answers.Press(QMessageBox::No);
    QTest::mouseClick(w.delete_button, Qt::LeftButton);
    CloseMessage();
    answers.Press(QMessageBox::No);
    FormSessionWindows().ConfirmUpload(QStringLiteral("Upload 1 File To:"), QString());

    const QStringList titles
        = {QStringLiteral("Adding a new server description"), QStringLiteral("Renaming a server description"),
           QStringLiteral("Confirmation Requested"), QStringLiteral("Confirm This Upload...")};
    ASSERT_EQ(answers.Seen().size(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        const SeenDialog& dialog = answers.Seen().at(i);
        SCOPED_TRACE(dialog.title.toStdString());
        EXPECT_EQ(dialog.title, titles.at(i));
        ExpectTheFormsFont(dialog);
        EXPECT_GE(dialog.geometry.width(), TitleRoomWidth(dialog.title));
    }
}

TEST(FormDialogs, ALongerTitleNeedsMoreRoom)
{
    EXPECT_GT(TitleRoomWidth(QStringLiteral("Adding a new server description")),
              TitleRoomWidth(QStringLiteral("Confirmation Requested")));
    EXPECT_GT(TitleRoomWidth(QString()), 0);
}

// The platform draws a frame around each window (2 pixels a side offscreen); the outer rectangle is what
// is centred.
TEST_F(FormFinishTest, TheMainAndStatusWindowsAreCentredWithTheirFrames)
{
    frmMain& w = Start();
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    ASSERT_NE(w.frameGeometry().size(), w.size()) << "the platform frames its windows";
    EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 1);

    ShowStatusWindow(nullptr);
    ProcessEvents();
    FTPStatus* status = LoadedStatusWindow();
    ASSERT_NE(status, nullptr);
    EXPECT_LE((status->frameGeometry().center() - centre).manhattanLength(), 1);
    UnloadStatusWindow();
    ProcessEvents();
}

TEST(HelpPage, HelpLooksBesideTheProgramFirstThenInTheInstalledDataFolder)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QString beside = bin + QStringLiteral("/dropvane-help.html");
    const QString installed = prefix.filePath(QStringLiteral("share/dropvane/dropvane-help.html"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("share/dropvane"))));

    // Neither: the place beside the program, for the message that names it.
    EXPECT_EQ(HelpPagePath(bin), beside);

    QFile installedPage(installed);
    ASSERT_TRUE(installedPage.open(QIODevice::WriteOnly));
    installedPage.close();
    EXPECT_EQ(HelpPagePath(bin), installed) << "no ../ left in the path handed to the desktop";

    QFile besidePage(beside);
    ASSERT_TRUE(besidePage.open(QIODevice::WriteOnly));
    besidePage.close();
    EXPECT_EQ(HelpPagePath(bin), beside);
}
