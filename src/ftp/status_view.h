#pragma once

#include "text/overall_progress_text.h"

#include <QString>
#include <QtGlobal>

// The status window's named controls as the engine and the FTP client write them. FTPStatus implements
// it; tests of the FTP client can use a plain recording one.
class StatusView
{
public:
    virtual ~StatusView() = default;

    virtual void Show() = 0; // not modal; a window already shown stays as it is
    virtual void Repaint() = 0;
    virtual bool IsMinimized() const = 0;
    virtual void SetCaption(const QString& caption) = 0;

    virtual void SetStatus(const QString& text) = 0; // the `Status` label
    virtual void SetCurrentFile(const QString& text) = 0;
    virtual void SetBytesNow(const QString& text) = 0;

    virtual void SetAbortEnabled(bool enabled) = 0;
    virtual void SetCloseEnabled(bool enabled) = 0;
    virtual void SetViewLogEnabled(bool enabled) = 0;

    // The progress bar `pBar`.
    virtual void SetBarMin(qint64 value) = 0;
    virtual void SetBarMax(qint64 value) = 0;
    virtual void SetBarValue(qint64 value) = 0;
    virtual qint64 BarMax() const = 0;
    virtual void RefreshBar() = 0;

    // The session as a whole, after every block: the view keeps the numbers and shows them when it
    // paints.
    virtual void SetOverallProgress(const OverallProgress& progress) = 0;
};

// The status view the session writes to; nullptr when there is none.
StatusView* CurrentStatusView();
void SetCurrentStatusView(StatusView* view);

// The `Status` label of the current status view, and a repaint of its window; nothing happens when
// there is none.
void SetStatusText(const QString& text);
void RepaintStatusWindow();
