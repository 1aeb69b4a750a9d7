#include "windows/ftp_status.h"

#include "platform/process_state.h"
#include "platform/unwind.h"
#include "text/overall_progress_text.h"
#include "widgets/c_progress_bar.h"
#include "widgets/picture_box.h"
#include "widgets/readable_colour.h"
#include "windows/form_controls.h"
#include "windows/form_font.h"
#include "windows/form_geometry.h"
#include "windows/form_window_setup.h"
#include "windows/ftp_error.h"
#include "windows/ftp_log.h"
#include "windows/place_window.h"
#include "windows/session_main_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {
FTPStatus* loadedStatusWindow = nullptr;

// The overall line, under the buttons (which end at 2175), with the window as much taller as it is high.
constexpr ControlTwips kOverallLine{120, 2220, 5895, 255};
// The window's own client height with the overall line; each line of the session's end under it (the
// skipped files, the links) adds its height when it shows.
constexpr int kClientHeight = 2265 + kOverallLine.height;
constexpr std::chrono::milliseconds kOverallRefresh{500};

// Outlives every load of the window: a later session's bar starts from the previous one's last state.
std::unique_ptr<CProgressBar>& ProcessProgressBar()
{
    static std::unique_ptr<CProgressBar> bar;
    return bar;
}

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] {
    delete loadedStatusWindow;
    ProcessProgressBar().reset();
});
} // namespace

FTPStatus::FTPStatus()
    : QWidget(nullptr,
              // No close box: the window is closed with its Close button or by the engine. Listed in the
              // task bar as a window of its own, so it stays visible while the main window is minimised.
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint)
    , bytesNowText_([this](const QString& text) { BytesNow->setText(text); }, QStringLiteral("0 Bytes"))
    , captionText_([this](const QString& text) { setWindowTitle(text); }, QStringLiteral("Dropvane! - FTP Status"))
{
    SetUpFormWindow(this, "FTPStatus", QStringLiteral("Dropvane! - FTP Status"));
    resize(TwipsSize(6135, kClientHeight));
    BuildControls();
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &FTPStatus::PaintFrame);
    overallRefresh_.setSingleShot(true);
    connect(&overallRefresh_, &QTimer::timeout, this, [this] {
        overallChanged_ = true;
        StartFrameClock(lastPaint_.Remaining(FrameGate::Clock::now()));
    });
}

FTPStatus::~FTPStatus()
{
    if (loadedStatusWindow == this)
        loadedStatusWindow = nullptr;
}

void FTPStatus::BuildControls()
{
    // Blue where it reads on the window's background; a dark desktop gets its own link colour.
    const QColor blue = ReadableBlue(palette().color(QPalette::Window), palette());
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;

    Frame1 = MakeFrame(this, "Frame1", QString(), {120, 0, 5895, 1335});
    Label2 = MakeLabel(Frame1, "Label2", QStringLiteral("Current File:"), {120, 240, 1695, 255}, right);
    CurrentFile = MakeLabel(Frame1, "CurrentFile", QStringLiteral("None"), {1920, 240, 3855, 255}, left);
    SetPaletteColour(CurrentFile, QPalette::WindowText, blue);
    Label5 = MakeLabel(Frame1, "Label5", QStringLiteral("Transfer Progress:"), {120, 600, 1695, 255}, right);
    Label6 = MakeLabel(Frame1, "Label6", QStringLiteral("Bytes Transferred:"), {120, 960, 1695, 255}, right);
    BytesNow = MakeLabel(Frame1, "BytesNow", QStringLiteral("0 Bytes"), {1920, 960, 3855, 255}, left);
    SetPaletteColour(BytesNow, QPalette::WindowText, blue);

    // On the window itself, in line with the labels' text column (the frame's left edge plus 1920).
    Picture1 = PlaceControl(new PictureBox(this), "Picture1", {2040, 600, 3855, 255});
    Picture1->SetForeColor(kBlueColour);

    Status = MakeLabel(this, "Status", QString(), {120, 1440, 5895, 255}, Qt::AlignHCenter | Qt::AlignTop);
    Status->setFont(DefaultFormFont(true));
    Status->setAutoFillBackground(true);
    SetPaletteColour(Status, QPalette::Window, QColor(0x40, 0x40, 0x40));
    SetPaletteColour(Status, QPalette::WindowText, Qt::white);

    Abort = MakeButton(this, "Abort", QStringLiteral("Abort"), {120, 1800, 1815, 375});
    Close = MakeButton(this, "Close", QStringLiteral("Close"), {2160, 1800, 1815, 375},
                       QStringLiteral("Close This Dialog Box"));
    Close->setEnabled(false);
    Close->setAutoDefault(true);
    ViewLog = MakeButton(this, "ViewLog", QStringLiteral("View Log"), {4200, 1800, 1815, 375},
                         QStringLiteral("View The Log File For This Transfer Session"));

    Overall = MakeLabel(this, "Overall", QString(), kOverallLine, Qt::AlignHCenter | Qt::AlignTop);
    Skipped = MakeLabel(this, "Skipped", QString(), kOverallLine, Qt::AlignHCenter | Qt::AlignTop);
    Links = MakeLabel(this, "Links", QString(), kOverallLine, Qt::AlignHCenter | Qt::AlignTop);
    Skipped->hide();
    Links->hide();

    connect(Abort, &QPushButton::clicked, this, &FTPStatus::OnAbortClick);
    connect(Close, &QPushButton::clicked, this, &FTPStatus::OnCloseClick);
    connect(ViewLog, &QPushButton::clicked, this, &FTPStatus::OnViewLogClick);
}

void FTPStatus::Load()
{
    CurrentFile->setText(QStringLiteral("None"));
    BytesNow->setText(QStringLiteral("0 Bytes"));
    Overall->clear();
    for (QLabel* endLine : {Skipped, Links}) {
        endLine->clear();
        endLine->hide();
    }
    PlaceEndLines();
    connections_ = 1;

    std::unique_ptr<CProgressBar>& bar = ProcessProgressBar();
    if (!bar)
        bar = std::make_unique<CProgressBar>();
    pBar = bar.get();
    pBar->SetCanvas(Picture1);
    pBar->SetForeColor(0);

    // Opens centred on the screen.
    CentreOnPrimaryScreen(this);
}

void FTPStatus::Unload()
{
    if (unloading_)
        return;
    unloading_ = true;
    if (loadedStatusWindow == this)
        loadedStatusWindow = nullptr;

    SetMainWindowStateNormal();
    if (QWidget* mainWindow = SessionMainWindow())
        PlaceWindow(mainWindow);
    // Closing deletes the window later, once the handler that may be running in it has returned.
    close();
}

// Every paint of the window, asked for by update() or repaint() anywhere in it, comes as one update
// request to the window; the window system's exposes are painted directly and are not held back.
bool FTPStatus::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        const FrameGate::Clock::time_point now = FrameGate::Clock::now();
        if (!lastPaint_.Due(now)) {
            // What is marked for painting stays marked; the frame paints it.
            StartFrameClock(lastPaint_.Remaining(now));
            return true;
        }
        lastPaint_.Mark(now);
    }
    return QWidget::event(event);
}

// The frame: the kept texts are shown, and what is marked for painting is painted.
void FTPStatus::PaintFrame()
{
    const FrameGate::Clock::time_point now = FrameGate::Clock::now();
    bytesNowText_.Flush(now);
    captionText_.Flush(now);
    ShowOverall(now);
    lastPaint_.Mark(now);
    QEvent request(QEvent::UpdateRequest);
    QWidget::event(&request);
}

void FTPStatus::StartFrameClock(std::chrono::milliseconds in)
{
    if (!frameTimer_.isActive())
        frameTimer_.start(in);
}

// Texts keep coming after every block: the clock is read only when the frame has yet to be planned.
void FTPStatus::ShowAtTheNextFrame(const PacedText& text)
{
    if (!frameTimer_.isActive())
        frameTimer_.start(text.Remaining(FrameGate::Clock::now()));
}

void FTPStatus::ShowOverall(FrameGate::Clock::time_point now)
{
    if (!overallChanged_)
        return;
    overallChanged_ = false;
    overallRate_.Add(now, overall_.bytesDone);
    QString text = OverallProgressText(overall_, overallRate_.BytesPerSecond());
    if (connections_ > 1)
        text += QStringLiteral(" \u00b7 %1 connections").arg(connections_);
    Overall->setText(text);
    if (overallRunning_)
        overallRefresh_.start(kOverallRefresh);
}

void FTPStatus::CatchUp()
{
    bytesNowText_.CatchUp();
    captionText_.CatchUp();
}

void FTPStatus::closeEvent(QCloseEvent* event)
{
    if (unloading_)
        event->accept();
    else
        event->ignore();
}

void FTPStatus::Show()
{
    CatchUp();
    if (!isVisible())
        show();
}

void FTPStatus::Repaint()
{
    CatchUp();
    repaint();
}

bool FTPStatus::IsMinimized() const
{
    return isMinimized();
}

void FTPStatus::SetCaption(const QString& caption)
{
    if (captionText_.Set(caption))
        ShowAtTheNextFrame(captionText_);
}

void FTPStatus::SetStatus(const QString& text)
{
    CatchUp();
    Status->setText(text);
}

void FTPStatus::SetCurrentFile(const QString& text)
{
    CatchUp();
    CurrentFile->setText(text);
}

void FTPStatus::SetBytesNow(const QString& text)
{
    if (bytesNowText_.Set(text))
        ShowAtTheNextFrame(bytesNowText_);
}

void FTPStatus::SetAbortEnabled(bool enabled)
{
    CatchUp();
    Abort->setEnabled(enabled);
}

void FTPStatus::SetCloseEnabled(bool enabled)
{
    CatchUp();
    Close->setEnabled(enabled);
    // Close comes on when the session is over: the line stays as the last frame left it, and Enter
    // closes the window.
    if (enabled) {
        Close->setFocus();
        overallRunning_ = false;
        overallRefresh_.stop();
    }
}

void FTPStatus::SetViewLogEnabled(bool enabled)
{
    CatchUp();
    ViewLog->setEnabled(enabled);
}

void FTPStatus::SetBarMin(qint64 value)
{
    CatchUp();
    pBar->SetMin(value);
}

void FTPStatus::SetBarMax(qint64 value)
{
    CatchUp();
    pBar->SetMax(value);
    fileStart_ = FrameGate::Clock::now();
}

void FTPStatus::SetBarValue(qint64 value)
{
    pBar->SetValue(value);
    if (value < pBar->Max())
        return;
    // The upload fills the bar when a file has arrived. A burst of small files still paints once a
    // frame; a file the user watched for longer shows its end at once.
    CatchUp();
    if (FrameGate::Clock::now() - fileStart_ >= kFrameInterval) {
        frameTimer_.stop();
        PaintFrame();
    }
}

qint64 FTPStatus::BarMax() const
{
    return pBar->Max();
}

void FTPStatus::RefreshBar()
{
    pBar->Refresh(false);
}

// Every block: the numbers are kept, and the frame clock (read only when it is not running yet) shows
// them.
void FTPStatus::SetOverallProgress(const OverallProgress& progress)
{
    overall_ = progress;
    overallChanged_ = true;
    overallRunning_ = true;
    if (!frameTimer_.isActive())
        frameTimer_.start(lastPaint_.Remaining(FrameGate::Clock::now()));
}

void FTPStatus::ShowOverallTotal(const QString& text)
{
    overallRunning_ = false;
    overallChanged_ = false;
    overallRefresh_.stop();
    Overall->setText(text);
}

void FTPStatus::ShowLinksLine(const QString& text)
{
    Links->setText(text);
    Links->show();
    PlaceEndLines();
}

void FTPStatus::ShowSkipped(const QString& text)
{
    Skipped->setText(text);
    Skipped->show();
    PlaceEndLines();
}

void FTPStatus::PlaceEndLines()
{
    int top = kOverallLine.top + kOverallLine.height;
    for (QLabel* endLine : {Skipped, Links}) {
        if (endLine->isHidden())
            continue;
        endLine->setGeometry(TwipsRect({kOverallLine.left, top, kOverallLine.width, kOverallLine.height}));
        top += kOverallLine.height;
    }
    resize(width(), TwipsSize(6135, kClientHeight + top - (kOverallLine.top + kOverallLine.height)).height());
}

void FTPStatus::SetConnectionCount(int connections)
{
    if (connections == connections_)
        return;
    connections_ = connections;
    overallChanged_ = true;
}

// Runs while the session waits (between two blocks, or inside a blocking socket operation). It must not
// throw: it does its steps, marks the session abandoned, and the wait throws once it is back in the
// session's own flow.
void FTPStatus::OnAbortClick()
{
    if (QWidget* mainWindow = SessionMainWindow())
        mainWindow->setEnabled(true);
    Status->setText(QStringLiteral("Aborting transfer"));
    QString message = QStringLiteral("The file transfer was aborted.");
    if (session_) {
        session_->AbortConnections();
        // A session that sent over several connections had several files on the wire.
        const QStringList partial = session_->FilesLeftPartial();
        if (!partial.isEmpty())
            message += QStringLiteral("\r\n\r\nLeft partial on the server:\r\n") + partial.join(QStringLiteral("\r\n"));
    }
    FinishAbort(message);
}

void FTPStatus::FinishAbort(const QString& message)
{
    SessionHandle* session = session_;
    Unload();
    FTPError& errorWindow = ShowErrorWindow(session);
    errorWindow.SetMessage(message);
    if (session)
        session->CloseConnections();
    PlaceWindow(&errorWindow);
    MarkSessionAbandoned();
}

void FTPStatus::OnCloseClick()
{
    EnableMainWindowUnlessSessionRuns();
    if (session_)
        session_->CloseConnections();
    Unload();
    RepaintDropPicture();
}

void FTPStatus::OnViewLogClick()
{
    ShowSessionLog(session_);
}

FTPStatus* LoadedStatusWindow()
{
    return loadedStatusWindow;
}

FTPStatus& ShowStatusWindow(SessionHandle* session)
{
    if (loadedStatusWindow) {
        loadedStatusWindow->SetSession(session);
        loadedStatusWindow->Show();
        return *loadedStatusWindow;
    }
    loadedStatusWindow = new FTPStatus;
    loadedStatusWindow->SetSession(session);
    loadedStatusWindow->Load();
    loadedStatusWindow->show();
    loadedStatusWindow->raise();
    loadedStatusWindow->repaint();
    return *loadedStatusWindow;
}

void UnloadStatusWindow()
{
    if (loadedStatusWindow)
        loadedStatusWindow->Unload();
}
