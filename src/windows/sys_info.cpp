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

namespace {

QPointer<SysInfo>& LoadedInstance()
{
    static QPointer<SysInfo> instance;
    return instance;
}

constexpr int kRowHeight = 255;
constexpr int kValueLeft = 2520;
constexpr int kValueWidth = 2535;

QLabel* MakeCaption(QGroupBox* frame, const QByteArray& name, const QString& text, const ControlTwips& place)
{
    return MakeLabel(frame, name.constData(), text, place, Qt::AlignRight | Qt::AlignVCenter);
}

// The palette's box colour (white in a light desktop), blue text where it reads on it, a single-line
// border.
QLabel* MakeValue(QGroupBox* frame, const QByteArray& name, const QString& text, int top)
{
    QLabel* value = MakeLabel(frame, name.constData(), text, {kValueLeft, top, kValueWidth, kRowHeight});
    value->setFrameStyle(QFrame::Box | QFrame::Plain);
    value->setAutoFillBackground(true);
    const QColor box = value->palette().color(QPalette::Base);
    SetPaletteColour(value, QPalette::Window, box);
    SetPaletteColour(value, QPalette::WindowText, ReadableBlue(box, value->palette()));
    return value;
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
    resize(TwipsSize(5430, 6075));
    BuildControls();
    MakeTransientForMainWindow(this);
    OnEscape(this, [this] { close(); });
}

void SysInfo::BuildControls()
{
    const SysInfoTexts initial = InitialSysInfoTexts();
    Frame2 = MakeFrame(this, "Frame2", QStringLiteral("System Information"), {120, 120, 5175, 2895});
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
        const int top = 360 + 360 * static_cast<int>(row);
        Label1[row] = MakeCaption(Frame2, Indexed("Label1", row), systemCaptions[row], {120, top, 2295, kRowHeight});
        *systemValues[row] = MakeValue(Frame2, systemNames[row], QStringLiteral("Unknown"), top);
    }

    Frame1 = MakeFrame(this, "Frame1", QStringLiteral("System Memory"), {120, 3000, 5175, 2535});
    const QString memoryCaptions[]
        = {QStringLiteral("Bytes of physical memory:"),    QStringLiteral("Free physical memory:"),
           QStringLiteral("Paging file (bytes):"),         QStringLiteral("Free paging file (bytes):"),
           QStringLiteral("User bytes of address space:"), QStringLiteral("Free user bytes:")};
    for (std::size_t row = 1; row < lbMemStat.size(); ++row) {
        const int top = 360 * static_cast<int>(row);
        // The first row's caption is Label0(0); the others carry their row's number.
        const std::size_t captionIndex = row == 1 ? 0 : row;
        Label0[captionIndex] = MakeCaption(Frame1, Indexed("Label0", captionIndex), memoryCaptions[row - 1],
                                           {240, top, 2175, kRowHeight});
        lbMemStat[row] = MakeValue(Frame1, Indexed("lbMemStat", row), initial.lbMemStat[row], top);
    }

    cmdEnd = MakeButton(this, "cmdEnd", QStringLiteral("OK"), {1920, 5640, 1575, 375});
    connect(cmdEnd, &QPushButton::clicked, this, &QWidget::close);
}

void SysInfo::Load()
{
    PlaceWindow(this);
    setCursor(Qt::WaitCursor);
    Fill(QueryVersionRecord(), QuerySystemRecord(), QueryMemoryRecord());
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
