#pragma once

#include "platform/frame_clock.h"
#include "session/session_handle.h"
#include "text/overall_progress_text.h"
#include "text/transfer_rate.h"
#include "widgets/paced_text.h"

#include <QTimer>
#include <QWidget>

class CProgressBar;
class PictureBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The status window: the current step, file, progress bar and byte count of a session, and its summary
// afterwards. It is loaded once per session and unloaded by `Close`, teardown or `Abort`; while loaded
// SessionWindowController writes the session's notifications to it.
//
// It follows the screen's frame clock, so that an upload can write to it after every block at almost
// no cost:
// - The byte count and the caption, which the upload sets after every block, take the first text of a
//   frame at once and the last one at the next frame (BytesNowText() and CaptionText() read the text
//   last given). Every other write to the window, and the end of a file (the bar filled), brings them
//   up to date at once, so the window never shows a new step beside an old count.
// - The window paints at most once a frame interval, whatever asks for it (a changed label, the bar,
//   Repaint); what changed after a paint is painted at the next frame. A file whose transfer lasted a
//   frame or more is painted at once when it ends, so its final count never waits.
// - The overall line under the buttons (the file, the bytes of the whole session, its rate and the time
//   left) keeps the numbers the upload gives it after every block; its text is built only on the frame
//   clock, which also samples the rate. While a send waits (no blocks go by) it is built again twice a
//   second, so the rate falls and the time left grows instead of standing at their last values.
class FTPStatus : public QWidget
{
    Q_OBJECT
public:
    ~FTPStatus() override;

    // The progress bar: created at the first load and kept for the whole run, also while the window is
    // unloaded, so each load attaches its new `Picture1` to the same bar.
    CProgressBar* pBar = nullptr;

    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* CurrentFile = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* BytesNow = nullptr;
    PictureBox* Picture1 = nullptr;
    QLabel* Status = nullptr;
    QPushButton* Abort = nullptr;
    QPushButton* Close = nullptr;
    QPushButton* ViewLog = nullptr;
    // Added under the buttons; the window is taller by its height and the rest stays in place.
    QLabel* Overall = nullptr;
    // Under the overall line at a session's end, each only when it has something to say, the window taller
    // by the height of those that show: the files it skipped, then the links it put on the clipboard.
    QLabel* Skipped = nullptr;
    QLabel* Links = nullptr;

    // What SessionWindowController writes.
    void Show(); // not modal; a window already shown stays as it is
    void Repaint();
    bool IsMinimized() const;
    void SetCaption(const QString& caption);
    void SetStatus(const QString& text);
    void SetCurrentFile(const QString& text);
    void SetBytesNow(const QString& text);
    void SetAbortEnabled(bool enabled);
    void SetCloseEnabled(bool enabled);
    void SetViewLogEnabled(bool enabled);
    void SetBarMin(qint64 value);
    void SetBarMax(qint64 value);
    void SetBarValue(qint64 value);
    qint64 BarMax() const;
    void RefreshBar();
    // The session as a whole, after every block: the window keeps the numbers and shows them when it
    // paints.
    void SetOverallProgress(const OverallProgress& progress);
    // The session's end: the line shows what it sent as a whole, in place of the running figures.
    void ShowOverallTotal(const QString& text);
    // The session's end put links on the clipboard: the line under the overall line says so.
    void ShowLinksLine(const QString& text);
    // How many connections the session sends over: from two on, the overall line says so.
    void SetConnectionCount(int connections);
    // The summary's line about files the session did not store ("2 Skipped (see the log)").
    void ShowSkipped(const QString& text);

    // The texts last given to BytesNow and to the caption; the controls show them within a frame.
    const QString& BytesNowText() const { return bytesNowText_.Text(); }
    const QString& CaptionText() const { return captionText_.Text(); }

    // Whoever unloads the window (Close, teardown, Abort): restores and places the main window, stops
    // being the loaded status window, and closes once the handler that asked for it has returned.
    void Unload();

    // The session whose connections Abort and Close end and whose log View Log shows.
    void SetSession(SessionHandle* session) { session_ = session; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The end lines that show, one under the other below the overall line, and the window as tall as they need.
    void PlaceEndLines();
    friend FTPStatus& ShowStatusWindow(SessionHandle* session);
    FTPStatus();
    void BuildControls();
    void Load();

    void OnAbortClick();
    void FinishAbort(const QString& message);
    void OnCloseClick();
    void OnViewLogClick();

    void PaintFrame();
    void StartFrameClock(std::chrono::milliseconds in);
    void ShowAtTheNextFrame(const PacedText& text);
    void CatchUp();
    void ShowOverall(FrameGate::Clock::time_point now);

    bool unloading_ = false;
    SessionHandle* session_ = nullptr;
    FrameGate lastPaint_;
    QTimer frameTimer_;
    PacedText bytesNowText_;
    PacedText captionText_;
    OverallProgress overall_;
    int connections_ = 1;
    bool overallChanged_ = false;
    bool overallRunning_ = false; // from the first block until the session's Close is enabled
    TransferRate overallRate_;
    QTimer overallRefresh_;
    // When the file now being sent started (the bar got its range), to tell a long transfer's end.
    FrameGate::Clock::time_point fileStart_{};
};

// The loaded status window, or nullptr; never loads it.
FTPStatus* LoadedStatusWindow();
// Shows the status window for the session, not modal; loads it first when it is not loaded (once per
// session). A second call while it is loaded leaves it as it is, but for the session it acts on.
FTPStatus& ShowStatusWindow(SessionHandle* session);
// Unloads the status window; nothing happens when it is not loaded.
void UnloadStatusWindow();
