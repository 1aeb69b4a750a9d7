// The system information window: its mapping tables and memory figures on records made by hand, and
// the real window filled from this machine.

#include "frm_main_fixture.h"
#include "platform/system_queries.h"
#include "platform/twips.h"
#include "windows/form_geometry.h"
#include "windows/frm_about.h"
#include "windows/place_window.h"
#include "windows/sys_info.h"
#include "windows/sys_info_texts.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

SysInfoTexts FilledFrom(const VersionRecord& version, const SystemRecord& system = {}, const MemoryRecord& memory = {})
{
    return FilledSysInfoTexts(InitialSysInfoTexts(), version, system, memory);
}

VersionRecord WindowsVersion(std::optional<quint32> platformId)
{
    VersionRecord record;
    record.majorVersion = 4;
    record.minorVersion = 10;
    record.buildNumber = 67766446;
    record.platformId = platformId;
    return record;
}

// The default locale for one case; the one before comes back when it ends.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved); }

private:
    QLocale saved;
};

// The number grouped with the locale's own separator, as the user sees it: 3145728 is 3,145,728 in
// English.
QString Grouped(std::initializer_list<const char*> groups)
{
    return QStringList(groups.begin(), groups.end()).join(QLocale().groupSeparator());
}

class SysInfoTest : public FrmMainTest
{
protected:
    void TearDown() override
    {
        if (SysInfo* window = LoadedSysInfoWindow())
            window->close();
        if (frmAbout* about = LoadedAboutWindow())
            about->close();
        ProcessEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrmMainTest::TearDown();
    }
};

} // namespace

TEST(SysInfoTexts, PlatformIdentifiersNameTheirSystemsAndOthersLeaveTheLabel)
{
    const std::pair<std::optional<quint32>, QString> cases[] = {
        {0u, QStringLiteral("Windows 32s")},       {1u, QStringLiteral("Windows 95/98")},
        {2u, QStringLiteral("Windows NT")},        {3u, QStringLiteral("Unknown")},
        {std::nullopt, QStringLiteral("Unknown")},
    };
    for (const auto& [platformId, os] : cases) {
        SCOPED_TRACE(platformId ? static_cast<int>(*platformId) : -1);
        const SysInfoTexts texts = FilledFrom(WindowsVersion(platformId));
        EXPECT_EQ(texts.OS, os);
        // The version and the build are filled whatever the platform.
        EXPECT_EQ(texts.OSVer, QStringLiteral("4.10"));
        EXPECT_EQ(texts.OSBuild, QStringLiteral("67766446"));
    }
}

TEST(SysInfoTexts, WithoutAPlatformTheKernelsNameIsTheSystem)
{
    VersionRecord kernel = WindowsVersion(std::nullopt);
    kernel.systemName = QStringLiteral("Linux");
    kernel.majorVersion = 6;
    kernel.minorVersion = 1;
    kernel.buildNumber = 0;
    const SysInfoTexts texts = FilledFrom(kernel);
    EXPECT_EQ(texts.OS, QStringLiteral("Linux"));
    EXPECT_EQ(texts.OSVer, QStringLiteral("6.1"));
    EXPECT_EQ(texts.OSBuild, QStringLiteral("0"));
    // A platform the table knows still wins.
    kernel.platformId = 2;
    EXPECT_EQ(FilledFrom(kernel).OS, QStringLiteral("Windows NT"));
}

TEST(SysInfoTexts, ProcessorTypesNameTheirProcessorsAndOthersAreUnknown)
{
    const std::pair<quint32, QString> cases[] = {
        {386, QStringLiteral("Intel 386")},         {486, QStringLiteral("Intel 486")},
        {586, QStringLiteral("Intel Pentium")},     {4000, QStringLiteral("MIPS R4000")},
        {21064, QStringLiteral("DEC Alpha 21064")}, {8664, QStringLiteral("(unknown)")},
        {0, QStringLiteral("(unknown)")},
    };
    for (const auto& [type, cpu] : cases) {
        SCOPED_TRACE(type);
        SystemRecord system;
        system.processorType = type;
        system.numberOfProcessors = 2;
        system.oemId = 0x0009'0000u;
        const SysInfoTexts texts = FilledFrom(VersionRecord(), system);
        EXPECT_EQ(texts.CPU, cpu);
        EXPECT_EQ(texts.NumProc, QStringLiteral("2"));
        EXPECT_EQ(texts.OEMID, QStringLiteral("589824"));
    }
}

TEST(SysInfoTexts, AProcessorTypeOutsideTheTableShowsTheModelName)
{
    SystemRecord system;
    system.processorModel = QStringLiteral("AMD Ryzen 7 5800X 8-Core Processor");
    EXPECT_EQ(FilledFrom(VersionRecord(), system).CPU, QStringLiteral("AMD Ryzen 7 5800X 8-Core Processor"));
    system.processorType = 586;
    EXPECT_EQ(FilledFrom(VersionRecord(), system).CPU, QStringLiteral("Intel Pentium"));
}

TEST(SysInfoTexts, AnEmptyServicePackLeavesTheLabelEmpty)
{
    EXPECT_EQ(FilledFrom(WindowsVersion(2u)).SP, QString());
    VersionRecord version = WindowsVersion(2u);
    SetServicePack(version, QStringLiteral("Service Pack 6"));
    EXPECT_EQ(FilledFrom(version).SP, QStringLiteral("Service Pack 6"));
}

TEST(SysInfoTexts, MemoryCountsAreShownInWholeKbytes)
{
    const std::pair<quint64, QString> cases[] = {
        {67108864, Grouped({"65", "536"}) + QStringLiteral(" Kbyte")},
        // A free paging file of 0 bytes, and anything below 512 bytes, give no digits at all.
        {0, QStringLiteral(" Kbyte")},
        {511, QStringLiteral(" Kbyte")},
        // Exactly half a Kbyte goes to the even neighbour.
        {512, QStringLiteral(" Kbyte")},
        {1024 + 512, QStringLiteral("2 Kbyte")},
        {2048 + 512, QStringLiteral("2 Kbyte")},
        {2048 + 513, QStringLiteral("3 Kbyte")},
        {1023, QStringLiteral("1 Kbyte")},
        // Three gibibytes: beyond 2 GB, shown unsigned.
        {quint64{3} << 30, Grouped({"3", "145", "728"}) + QStringLiteral(" Kbyte")},
        // Past 4 GiB the counts keep their whole value.
        {quint64{16} << 30, Grouped({"16", "777", "216"}) + QStringLiteral(" Kbyte")},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(KbyteText(bytes), text);
    }
}

TEST(SysInfoTexts, TheThousandsSeparatorIsTheUsers)
{
    {
        const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(KbyteText(67108864), QStringLiteral("65,536 Kbyte"));
        EXPECT_EQ(KbyteText(quint64{3} << 30), QStringLiteral("3,145,728 Kbyte"));
    }
    const DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(KbyteText(quint64{3} << 30), QStringLiteral("3.145.728 Kbyte"));
}

TEST(SysInfoTexts, TheSixMemoryRowsShowTheSixCountsInOrder)
{
    MemoryRecord memory;
    memory.totalPhys = 67108864;
    memory.availPhys = 33554432;
    memory.totalPageFile = quint64{3} << 30;
    memory.availPageFile = 0;
    memory.totalVirtual = 2147352576;
    memory.availVirtual = 1024;
    const SysInfoTexts texts = FilledFrom(VersionRecord(), SystemRecord(), memory);
    const QString expected[] = {
        KbyteText(67108864),      KbyteText(33554432),   KbyteText(quint64{3} << 30),
        QStringLiteral(" Kbyte"), KbyteText(2147352576), QStringLiteral("1 Kbyte"),
    };
    for (std::size_t row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(texts.lbMemStat[row], expected[row - 1]);
    }
}

TEST(SysInfoTexts, TheLabelsStartUnknown)
{
    const SysInfoTexts texts = InitialSysInfoTexts();
    for (const QString* text :
         {&texts.CPU, &texts.NumProc, &texts.OS, &texts.OSVer, &texts.OSBuild, &texts.SP, &texts.OEMID})
        EXPECT_EQ(*text, QStringLiteral("Unknown"));
    for (std::size_t row = 1; row <= 6; ++row)
        EXPECT_EQ(texts.lbMemStat[row], QStringLiteral("lbMemStat"));
}

// Values that fit their boxes: this machine's own may be longer, and grow the window (below).
void FillWithShortValues(SysInfo& w)
{
    SystemRecord system;
    system.processorType = 486;
    system.numberOfProcessors = 1;
    w.Fill(WindowsVersion(1u), system, MemoryRecord{});
}

TEST_F(SysInfoTest, TheWindowHasItsFramesRowsAndButton)
{
    Start();
    SysInfo& w = ShowSysInfoWindow();
    FillWithShortValues(w);
    EXPECT_EQ(w.objectName(), QStringLiteral("SysInfo"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quick System Information"));
    EXPECT_FALSE(w.windowIcon().isNull());
    EXPECT_EQ(w.size(), QSize(TwipsToPixels(5430), TwipsToPixels(6075)));
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // A sizable border.
    EXPECT_NE(w.minimumSize(), w.maximumSize());
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_EQ(w.windowHandle()->transientParent(), window->windowHandle()) << "out of the task bar";

    EXPECT_EQ(w.Frame2->title(), QStringLiteral("System Information"));
    EXPECT_EQ(w.Frame2->geometry(), TwipsRect(120, 120, 5175, 2895));
    EXPECT_EQ(w.Frame1->title(), QStringLiteral("System Memory"));
    EXPECT_EQ(w.Frame1->geometry(), TwipsRect(120, 3000, 5175, 2535));
    EXPECT_EQ(w.cmdEnd->text(), QStringLiteral("OK"));
    EXPECT_EQ(w.cmdEnd->geometry(), TwipsRect(1920, 5640, 1575, 375));

    const QString systemCaptions[] = {QStringLiteral("Processor Type:"),
                                      QStringLiteral("Number of Processors:"),
                                      QStringLiteral("Operating System (OS):"),
                                      QStringLiteral("OS Version:"),
                                      QStringLiteral("OS Build:"),
                                      QStringLiteral("Service Pack:"),
                                      QStringLiteral("OEM ID:")};
    const QLabel* systemValues[] = {w.CPU, w.NumProc, w.OS, w.OSVer, w.OSBuild, w.SP, w.OEMID};
    const char* systemNames[] = {"CPU", "NumProc", "OS", "OSVer", "OSBuild", "SP", "OEMID"};
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        const int top = 360 + 360 * row;
        const QLabel* caption = w.Label1[static_cast<std::size_t>(row)];
        EXPECT_EQ(caption->objectName(), QStringLiteral("Label1(%1)").arg(row));
        EXPECT_EQ(caption->parentWidget(), w.Frame2);
        EXPECT_EQ(caption->text(), systemCaptions[row]);
        EXPECT_EQ(caption->geometry(), TwipsRect(120, top, 2295, 255));
        EXPECT_TRUE(caption->alignment().testFlag(Qt::AlignRight));
        const QLabel* value = systemValues[row];
        EXPECT_EQ(value->objectName(), QLatin1String(systemNames[row]));
        EXPECT_EQ(value->parentWidget(), w.Frame2);
        EXPECT_EQ(value->geometry(), TwipsRect(2520, top, 2535, 255));
        EXPECT_EQ(value->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_EQ(value->frameShape(), QFrame::Box);
    }

    const QString memoryCaptions[]
        = {QStringLiteral("Bytes of physical memory:"),    QStringLiteral("Free physical memory:"),
           QStringLiteral("Paging file (bytes):"),         QStringLiteral("Free paging file (bytes):"),
           QStringLiteral("User bytes of address space:"), QStringLiteral("Free user bytes:")};
    const int captionIndexes[] = {0, 2, 3, 4, 5, 6};
    EXPECT_EQ(w.Label0[1], nullptr);
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        const int top = 360 * row;
        const int captionIndex = captionIndexes[row - 1];
        const QLabel* caption = w.Label0[static_cast<std::size_t>(captionIndex)];
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->objectName(), QStringLiteral("Label0(%1)").arg(captionIndex));
        EXPECT_EQ(caption->parentWidget(), w.Frame1);
        EXPECT_EQ(caption->text(), memoryCaptions[row - 1]);
        EXPECT_EQ(caption->geometry(), TwipsRect(240, top, 2175, 255));
        EXPECT_TRUE(caption->alignment().testFlag(Qt::AlignRight));
        const QLabel* value = w.lbMemStat[static_cast<std::size_t>(row)];
        EXPECT_EQ(value->objectName(), QStringLiteral("lbMemStat(%1)").arg(row));
        EXPECT_EQ(value->parentWidget(), w.Frame1);
        EXPECT_EQ(value->geometry(), TwipsRect(2520, top, 2535, 255));
        EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
}

TEST_F(SysInfoTest, LoadingFillsItFromThisMachineAndPlacesItOverTheMainWindow)
{
    Start();
    SysInfo& w = ShowSysInfoWindow();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.frameGeometry(), CentredPlacement(OuterPlace(&w), OuterPlace(window.get())));
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor) << "the hourglass is gone once it is filled";

    const VersionRecord version = QueryVersionRecord();
    const SystemRecord system = QuerySystemRecord();
    EXPECT_EQ(w.OS->text(), version.systemName);
    EXPECT_EQ(w.OSVer->text(), QStringLiteral("%1.%2").arg(version.majorVersion).arg(version.minorVersion));
    EXPECT_EQ(w.OSBuild->text(), QString::number(version.buildNumber));
    EXPECT_EQ(w.SP->text(), ServicePackText(version));
    EXPECT_EQ(w.CPU->text(), system.processorModel.isEmpty() ? QStringLiteral("(unknown)") : system.processorModel);
    EXPECT_EQ(w.NumProc->text(), QString::number(system.numberOfProcessors));
    EXPECT_EQ(w.OEMID->text(), QString::number(system.oemId));
    EXPECT_EQ(w.lbMemStat[1]->text(), KbyteText(QueryMemoryRecord().totalPhys));
    for (std::size_t row = 1; row <= 6; ++row)
        EXPECT_TRUE(w.lbMemStat[row]->text().endsWith(QStringLiteral(" Kbyte"))) << row;
}

TEST_F(SysInfoTest, FillShowsWhatTheRecordsHold)
{
    Start();
    SysInfo& w = ShowSysInfoWindow();
    VersionRecord version = WindowsVersion(1u);
    SetServicePack(version, QStringLiteral(" A "));
    SystemRecord system;
    system.processorType = 486;
    system.numberOfProcessors = 1;
    MemoryRecord memory;
    memory.totalPhys = 67108864;
    w.Fill(version, system, memory);
    EXPECT_EQ(w.OS->text(), QStringLiteral("Windows 95/98"));
    EXPECT_EQ(w.OSVer->text(), QStringLiteral("4.10"));
    EXPECT_EQ(w.OSBuild->text(), QStringLiteral("67766446"));
    EXPECT_EQ(w.SP->text(), QStringLiteral(" A "));
    EXPECT_EQ(w.CPU->text(), QStringLiteral("Intel 486"));
    EXPECT_EQ(w.NumProc->text(), QStringLiteral("1"));
    EXPECT_EQ(w.OEMID->text(), QStringLiteral("0"));
    EXPECT_EQ(w.lbMemStat[1]->text(), KbyteText(67108864));
    EXPECT_EQ(w.lbMemStat[4]->text(), QStringLiteral(" Kbyte"));
}

// A distribution's full name, and longer: the box wraps it and grows to show all of it, the rows below
// it, their frames, the button and the window move down and grow with it; filled again with values
// that fit, every place is as built.
TEST_F(SysInfoTest, ALongValueWrapsAndItsBoxTheRowsBelowAndTheWindowGrow)
{
    Start();
    SysInfo& w = ShowSysInfoWindow();
    VersionRecord version = WindowsVersion(std::nullopt);
    version.systemName = QStringLiteral("Debian GNU/Linux 12 (bookworm), and a name longer than any of these boxes");
    SystemRecord system;
    system.processorType = 486;
    system.numberOfProcessors = 1;
    w.Fill(version, system, MemoryRecord{});

    EXPECT_EQ(w.OS->text(), version.systemName);
    ASSERT_TRUE(w.OS->wordWrap());
    const int rowHeight = TwipsRect(0, 0, 0, 255).height();
    EXPECT_GT(w.OS->height(), rowHeight);
    EXPECT_GE(w.OS->height(), w.OS->heightForWidth(w.OS->width()));
    EXPECT_EQ(w.OS->width(), TwipsRect(2520, 1080, 2535, 255).width());
    const int grown = w.OS->height() - rowHeight;
    // The rows above stay; those below move down by as much.
    EXPECT_EQ(w.CPU->geometry(), TwipsRect(2520, 360, 2535, 255));
    EXPECT_EQ(w.NumProc->geometry(), TwipsRect(2520, 720, 2535, 255));
    EXPECT_EQ(w.Label1[2]->geometry().top(), w.OS->geometry().top());
    EXPECT_EQ(w.OSVer->geometry(), TwipsRect(2520, 1440, 2535, 255).translated(0, grown));
    EXPECT_EQ(w.Label1[3]->geometry(), TwipsRect(120, 1440, 2295, 255).translated(0, grown));
    EXPECT_EQ(w.OEMID->geometry(), TwipsRect(2520, 2520, 2535, 255).translated(0, grown));
    EXPECT_EQ(w.Frame2->geometry(), TwipsRect(120, 120, 5175, 2895).adjusted(0, 0, 0, grown));
    EXPECT_EQ(w.Frame1->geometry(), TwipsRect(120, 3000, 5175, 2535).translated(0, grown));
    EXPECT_EQ(w.lbMemStat[1]->geometry(), TwipsRect(2520, 360, 2535, 255));
    EXPECT_EQ(w.cmdEnd->geometry(), TwipsRect(1920, 5640, 1575, 375).translated(0, grown));
    EXPECT_EQ(w.size(), QSize(TwipsToPixels(5430), TwipsToPixels(6075) + grown));
    // Every value's box holds its whole text.
    for (const QLabel* value : {w.CPU, w.NumProc, w.OS, w.OSVer, w.OSBuild, w.SP, w.OEMID})
        EXPECT_GE(value->height(), value->heightForWidth(value->width())) << value->objectName().toStdString();

    FillWithShortValues(w);
    EXPECT_EQ(w.OS->geometry(), TwipsRect(2520, 1080, 2535, 255));
    EXPECT_EQ(w.OSVer->geometry(), TwipsRect(2520, 1440, 2535, 255));
    EXPECT_EQ(w.Frame2->geometry(), TwipsRect(120, 120, 5175, 2895));
    EXPECT_EQ(w.cmdEnd->geometry(), TwipsRect(1920, 5640, 1575, 375));
    EXPECT_EQ(w.size(), QSize(TwipsToPixels(5430), TwipsToPixels(6075)));
}

// This machine's own values, whatever their length, show whole.
TEST_F(SysInfoTest, ThisMachinesValuesShowWhole)
{
    Start();
    SysInfo& w = ShowSysInfoWindow();
    for (const QLabel* value : {w.CPU, w.NumProc, w.OS, w.OSVer, w.OSBuild, w.SP, w.OEMID})
        EXPECT_GE(value->height(), value->heightForWidth(value->width())) << value->text().toStdString();
    EXPECT_GE(w.cmdEnd->geometry().bottom(), w.Frame1->geometry().bottom());
    EXPECT_LE(w.cmdEnd->geometry().bottom(), w.height());
}

TEST_F(SysInfoTest, ASecondOpeningBringsItForwardWithoutFillingItAgain)
{
    Start();
    SysInfo& w = ShowSysInfoWindow();
    w.OS->setText(QStringLiteral("kept"));
    EXPECT_EQ(&ShowSysInfoWindow(), &w);
    EXPECT_EQ(w.OS->text(), QStringLiteral("kept"));
    EXPECT_EQ(QApplication::topLevelWidgets().count(&w), 1);
}

TEST_F(SysInfoTest, OkAndTheCloseBoxUnloadIt)
{
    Start();
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "OK");
        SysInfo& w = ShowSysInfoWindow();
        QPointer<SysInfo> guard(&w);
        w.OS->setText(QStringLiteral("old"));
        if (closeBox)
            w.close();
        else
            w.cmdEnd->click();
        EXPECT_EQ(LoadedSysInfoWindow(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        // The next opening queries again.
        EXPECT_NE(ShowSysInfoWindow().OS->text(), QStringLiteral("old"));
        LoadedSysInfoWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
