#include "windows/sys_info.h"

#include "platform/system_queries.h"
#include "widgets/readable_colour.h"
#include "windows/escape_key.h"
#include "windows/form_controls.h"
#include "windows/form_frame_style.h"
#include "windows/form_geometry.h"
#include "windows/form_window_setup.h"
#include "windows/place_window.h"
#include "windows/window_flags.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

QPointer<SysInfo>& LoadedInstance()
{
    static QPointer<SysInfo> instance;
    return instance;
}

constexpr int kRowHeight = 255;
constexpr int kValueLeft = 2520;
constexpr int kValueWidth = 2535;
constexpr ControlTwips kSystemFrame{120, 120, 5175, 2895};
constexpr ControlTwips kMemoryFrame{120, 3000, 5175, 2535};
constexpr ControlTwips kEndButton{1920, 5640, 1575, 375};
constexpr int kClientWidth = 5430;
constexpr int kClientHeight = 6075;

// The built places of the rows: the system rows from 0, the memory rows from 1.
int SystemRowTop(std::size_t row)
{
    return 360 + 360 * static_cast<int>(row);
}

int MemoryRowTop(std::size_t row)
{
    return 360 * static_cast<int>(row);
}

ControlTwips SystemCaptionPlace(std::size_t row)
{
    return {120, SystemRowTop(row), 2295, kRowHeight};
}

ControlTwips MemoryCaptionPlace(std::size_t row)
{
    return {240, MemoryRowTop(row), 2175, kRowHeight};
}

ControlTwips ValuePlace(int top)
{
    return {kValueLeft, top, kValueWidth, kRowHeight};
}

QLabel* MakeCaption(QGroupBox* frame, const QByteArray& name, const QString& text, const ControlTwips& place)
{
    return MakeLabel(frame, name.constData(), text, place, Qt::AlignRight | Qt::AlignVCenter);
}

// The palette's box colour (white in a light desktop), blue text where it reads on it, a single-line
// border.
QLabel* MakeValue(QGroupBox* frame, const QByteArray& name, const QString& text, int top)
{
    QLabel* value = MakeLabel(frame, name.constData(), text, ValuePlace(top));
    value->setWordWrap(true);
    value->setFrameStyle(QFrame::Box | QFrame::Plain);
    value->setAutoFillBackground(true);
    const QColor box = value->palette().color(QPalette::Base);
    SetPaletteColour(value, QPalette::Window, box);
    SetPaletteColour(value, QPalette::WindowText, ReadableBlue(box, value->palette()));
    return value;
}

// How much taller than built the value box must be to show its whole text, in pixels.
int ExtraHeight(const QLabel& value)
{
    const int built = TwipsRect(ValuePlace(0)).height();
    return std::max(0, value.heightForWidth(value.width()) - built);
}

// Moves a control down by dy from its built place (dy may be 0: back to that place).
void PlaceBelowBuilt(QWidget& control, const QRect& built, int dy, int extraHeight = 0)
{
    control.setGeometry(built.x(), built.y() + dy, built.width(), built.height() + extraHeight);
}

// Lays one frame's rows out below each other, each as tall as its value needs; the frame's growth.
int FitRows(const std::vector<std::pair<QLabel*, QLabel*>>& rows, const std::vector<std::pair<QRect, QRect>>& built)
{
    int grown = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        QLabel* caption = rows[k].first;
        QLabel* value = rows[k].second;
        const int extra = ExtraHeight(*value);
        PlaceBelowBuilt(*caption, built[k].first, grown);
        PlaceBelowBuilt(*value, built[k].second, grown, extra);
        grown += extra;
    }
    return grown;
}

QByteArray Indexed(const char* name, std::size_t index)
{
    return QByteArray(name) + '(' + QByteArray::number(static_cast<qulonglong>(index)) + ')';
}

} // namespace

SysInfo::SysInfo()
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    SetUpFormWindow(this, "SysInfo", QStringLiteral("Quick System Information"));
    UseFormFrameStyle(this);
    resize(TwipsSize(kClientWidth, kClientHeight));
    BuildControls();
    MakeTransientForMainWindow(this);
    OnEscape(this, [this] { close(); });
}

void SysInfo::BuildControls()
{
    const SysInfoTexts initial = InitialSysInfoTexts();
    Frame2 = MakeFrame(this, "Frame2", QStringLiteral("System Information"), kSystemFrame);
    const QString systemCaptions[] = {QStringLiteral("Processor Type:"),
                                      QStringLiteral("Number of Processors:"),
                                      QStringLiteral("Operating System (OS):"),
                                      QStringLiteral("OS Version:"),
                                      QStringLiteral("OS Build:"),
                                      QStringLiteral("Service Pack:"),
                                      QStringLiteral("OEM ID:")};
    QLabel** systemValues[] = {&CPU, &NumProc, &OS, &OSVer, &OSBuild, &SP, &OEMID};
    const char* systemNames[] = {"CPU", "NumProc", "OS", "OSVer", "OSBuild", "SP", "OEMID"};
    for (std::size_t row = 0; row < Label1.size(); ++row) {
        Label1[row] = MakeCaption(Frame2, Indexed("Label1", row), systemCaptions[row], SystemCaptionPlace(row));
        *systemValues[row] = MakeValue(Frame2, systemNames[row], QStringLiteral("Unknown"), SystemRowTop(row));
    }

    Frame1 = MakeFrame(this, "Frame1", QStringLiteral("System Memory"), kMemoryFrame);
    const QString memoryCaptions[]
        = {QStringLiteral("Bytes of physical memory:"),    QStringLiteral("Free physical memory:"),
           QStringLiteral("Paging file (bytes):"),         QStringLiteral("Free paging file (bytes):"),
           QStringLiteral("User bytes of address space:"), QStringLiteral("Free user bytes:")};
    for (std::size_t row = 1; row < lbMemStat.size(); ++row) {
        // The first row's caption is Label0(0); the others carry their row's number.
        const std::size_t captionIndex = row == 1 ? 0 : row;
        Label0[captionIndex]
            = MakeCaption(Frame1, Indexed("Label0", captionIndex), memoryCaptions[row - 1], MemoryCaptionPlace(row));
        lbMemStat[row] = MakeValue(Frame1, Indexed("lbMemStat", row), initial.lbMemStat[row], MemoryRowTop(row));
    }

    cmdEnd = MakeButton(this, "cmdEnd", QStringLiteral("OK"), kEndButton);
    connect(cmdEnd, &QPushButton::clicked, this, &QWidget::close);
}

void SysInfo::Load()
{
    PlaceWindow(this);
    setCursor(Qt::WaitCursor);
    const QSize placed = size();
    Fill(QueryVersionRecord(), QuerySystemRecord(), QueryMemoryRecord());
    // Grown for a long value: centred again at its new size.
    if (size() != placed)
        PlaceWindow(this);
    unsetCursor();
}

void SysInfo::Fill(const VersionRecord& version, const SystemRecord& system, const MemoryRecord& memory)
{
    const SysInfoTexts texts = FilledSysInfoTexts(Shown(), version, system, memory);
    CPU->setText(texts.CPU);
    NumProc->setText(texts.NumProc);
    OS->setText(texts.OS);
    OSVer->setText(texts.OSVer);
    OSBuild->setText(texts.OSBuild);
    SP->setText(texts.SP);
    OEMID->setText(texts.OEMID);
    for (std::size_t row = 1; row < lbMemStat.size(); ++row)
        lbMemStat[row]->setText(texts.lbMemStat[row]);
    FitValues();
}

void SysInfo::FitValues()
{
    std::vector<std::pair<QLabel*, QLabel*>> systemRows;
    std::vector<std::pair<QRect, QRect>> systemPlaces;
    QLabel* const systemValues[] = {CPU, NumProc, OS, OSVer, OSBuild, SP, OEMID};
    for (std::size_t row = 0; row < Label1.size(); ++row) {
        systemRows.emplace_back(Label1[row], systemValues[row]);
        systemPlaces.emplace_back(TwipsRect(SystemCaptionPlace(row)), TwipsRect(ValuePlace(SystemRowTop(row))));
    }
    std::vector<std::pair<QLabel*, QLabel*>> memoryRows;
    std::vector<std::pair<QRect, QRect>> memoryPlaces;
    for (std::size_t row = 1; row < lbMemStat.size(); ++row) {
        memoryRows.emplace_back(Label0[row == 1 ? 0 : row], lbMemStat[row]);
        memoryPlaces.emplace_back(TwipsRect(MemoryCaptionPlace(row)), TwipsRect(ValuePlace(MemoryRowTop(row))));
    }
    const int systemGrown = FitRows(systemRows, systemPlaces);
    const int memoryGrown = FitRows(memoryRows, memoryPlaces);
    PlaceBelowBuilt(*Frame2, TwipsRect(kSystemFrame), 0, systemGrown);
    PlaceBelowBuilt(*Frame1, TwipsRect(kMemoryFrame), systemGrown, memoryGrown);
    PlaceBelowBuilt(*cmdEnd, TwipsRect(kEndButton), systemGrown + memoryGrown);
    const QSize built = TwipsSize(kClientWidth, kClientHeight);
    resize(built.width(), built.height() + systemGrown + memoryGrown);
}

SysInfoTexts SysInfo::Shown() const
{
    SysInfoTexts texts;
    texts.CPU = CPU->text();
    texts.NumProc = NumProc->text();
    texts.OS = OS->text();
    texts.OSVer = OSVer->text();
    texts.OSBuild = OSBuild->text();
    texts.SP = SP->text();
    texts.OEMID = OEMID->text();
    for (std::size_t row = 1; row < lbMemStat.size(); ++row)
        texts.lbMemStat[row] = lbMemStat[row]->text();
    return texts;
}

void SysInfo::closeEvent(QCloseEvent* event)
{
    // The values go with the window; the next opening queries again.
    if (LoadedInstance() == this)
        LoadedInstance() = nullptr;
    event->accept();
}

SysInfo* LoadedSysInfoWindow()
{
    return LoadedInstance().data();
}

SysInfo& ShowSysInfoWindow()
{
    SysInfo* window = LoadedInstance();
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
        return *window;
    }
    window = new SysInfo();
    LoadedInstance() = window;
    window->Load();
    window->activateWindow();
    return *window;
}
