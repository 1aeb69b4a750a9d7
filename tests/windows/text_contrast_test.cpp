// Every text the windows draw in a colour of their own stays readable, in a light desktop and in a dark
// one (the Fusion style with a dark palette): its contrast with what lies behind it is 4.5:1 at least,
// measured as WCAG measures it (relative luminance).

#include "session_test_windows.h"
#include "widgets/readable_colour.h"
#include "windows/dropvane_message.h"
#include "windows/frm_about.h"
#include "windows/frm_main.h"
#include "windows/ftp_status.h"
#include "windows/sys_info.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

struct PaletteCase
{
    const char* name;
    bool dark;
};

void PrintTo(const PaletteCase& row, std::ostream* out)
{
    *out << row.name;
}

// One text and the colours it is drawn in.
struct DrawnText
{
    QString name;
    QColor text;
    QColor background;
};

// A label's text and what lies behind it: its own background when it fills one, else its parent's.
DrawnText LabelText(const QString& name, const QWidget* label)
{
    const QWidget* behind = label;
    while (!behind->autoFillBackground() && behind->parentWidget() && !behind->isWindow())
        behind = behind->parentWidget();
    return {name, label->palette().color(QPalette::Active, label->foregroundRole()),
            behind->palette().color(QPalette::Active, behind->backgroundRole())};
}

class TextContrastTest : public ::testing::TestWithParam<PaletteCase>
{
protected:
    void SetUp() override
    {
        oldStyle = QApplication::style()->name();
        oldPalette = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(GetParam().dark ? DarkPalette() : QApplication::style()->standardPalette());
    }
    void TearDown() override
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            // The main window's close ends the program; it goes with its test.
            if (window->objectName() != QLatin1String("frmMain"))
                window->close();
        }
        FlushPostedEvents();
        QApplication::setStyle(QStyleFactory::create(oldStyle));
        QApplication::setPalette(oldPalette);
    }

    QString oldStyle;
    QPalette oldPalette;
};

const PaletteCase kPaletteCases[] = {{"Light", false}, {"Dark", true}};

} // namespace

TEST_P(TextContrastTest, EveryTextInAColourOfItsOwnReadsAgainstItsBackground)
{
    auto mainWindow = ShowMainWindow();
    auto* main = static_cast<frmMain*>(mainWindow.get());
    WindowTestSession session;
    FTPStatus& status = ShowStatusWindow(&session);
    SysInfo& sysInfo = ShowSysInfoWindow();
    frmAbout& about = ShowAboutWindow();
    ShowMessage(QStringLiteral("Entry 'Alpha' Has Been Saved"));
    DropvaneMessage* message = LoadedMessageWindow();
    ASSERT_NE(message, nullptr);

    std::vector<DrawnText> drawn{
        LabelText(QStringLiteral("FTPStatus.CurrentFile"), status.CurrentFile),
        LabelText(QStringLiteral("FTPStatus.BytesNow"), status.BytesNow),
        LabelText(QStringLiteral("FTPStatus.Status"), status.Status),
        LabelText(QStringLiteral("FTPStatus.Overall"), status.Overall),
        LabelText(QStringLiteral("FTPStatus.Links"), status.Links),
        LabelText(QStringLiteral("frmAbout.lblTitle"), about.lblTitle),
        LabelText(QStringLiteral("frmAbout.lblVersion"), about.lblVersion),
        LabelText(QStringLiteral("frmAbout.lblDescription"), about.lblDescription),
        LabelText(QStringLiteral("frmAbout.lblHomePage"), about.lblHomePage),
        LabelText(QStringLiteral("frmAbout.lblCredit"), about.lblCredit),
        LabelText(QStringLiteral("frmMain.FirstProfileHint"), main->FirstProfileHint),
        {QStringLiteral("frmMain.LessMore"), main->LessMore->palette().color(QPalette::ButtonText), Qt::black},
        {QStringLiteral("DropvaneMessage.TheMessage"), message->TheMessage->palette().color(QPalette::Text),
         message->TheMessage->palette().color(QPalette::Base)},
    };
    for (QLabel* value :
         {sysInfo.CPU, sysInfo.NumProc, sysInfo.OS, sysInfo.OSVer, sysInfo.OSBuild, sysInfo.SP, sysInfo.OEMID})
        drawn.push_back(LabelText(QStringLiteral("SysInfo.") + value->objectName(), value));
    for (std::size_t k = 1; k < sysInfo.lbMemStat.size(); ++k)
        drawn.push_back(
            LabelText(QStringLiteral("SysInfo.") + sysInfo.lbMemStat[k]->objectName(), sysInfo.lbMemStat[k]));

    for (const DrawnText& text : drawn) {
        SCOPED_TRACE(text.name.toStdString());
        EXPECT_GE(ContrastRatio(text.text, text.background), kReadableContrast)
            << text.text.name().toStdString() << " on " << text.background.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, TextContrastTest, ::testing::ValuesIn(kPaletteCases),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

TEST(ContrastRatio, IsTheWcagRatioOfTheRelativeLuminances)
{
    struct Pair
    {
        QColor first;
        QColor second;
        double ratio;
    };
    const Pair pairs[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(0, 0, 255), Qt::white, 8.59},
        {QColor(0, 0, 255), QColor(53, 53, 53), 1.43},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
    };
    for (const Pair& pair : pairs) {
        EXPECT_NEAR(ContrastRatio(pair.first, pair.second), pair.ratio, 0.01);
        EXPECT_DOUBLE_EQ(ContrastRatio(pair.first, pair.second), ContrastRatio(pair.second, pair.first));
    }
}
