#pragma once

#include "ftp/status_view.h"

#include <QStringList>

// A status view that keeps what the session wrote to it, for FTP client tests without windows: every
// `Status` text in order, the captions and the buttons' and bar's last states. Registers itself as the
// current status view while it exists.
class RecordingStatusView : public StatusView
{
public:
    RecordingStatusView();
    ~RecordingStatusView() override;

    void Show() override { ++shown; }
    void Repaint() override { ++repaints; }
    bool IsMinimized() const override { return false; }
    void SetCaption(const QString& caption) override { this->caption = caption; }
    void SetStatus(const QString& text) override { statusTexts << text; }
    void SetCurrentFile(const QString& text) override { currentFile = text; }
    void SetBytesNow(const QString& text) override { bytesNow = text; }
    void SetAbortEnabled(bool enabled) override { abortEnabled = enabled; }
    void SetCloseEnabled(bool enabled) override { closeEnabled = enabled; }
    void SetViewLogEnabled(bool enabled) override { viewLogEnabled = enabled; }
    void SetBarMin(qint64 value) override { barMin = value; }
    void SetBarMax(qint64 value) override { barMax = value; }
    void SetBarValue(qint64 value) override { barValue = value; }
    qint64 BarMax() const override { return barMax; }
    void RefreshBar() override { }

    // The `Status` texts that start with the countdown's words, in order.
    QStringList CountdownTexts() const;

    QStringList statusTexts;
    QString caption;
    QString currentFile;
    QString bytesNow;
    bool abortEnabled = true;
    bool closeEnabled = false;
    bool viewLogEnabled = true;
    qint64 barMin = 0;
    qint64 barMax = 100;
    qint64 barValue = 0;
    int shown = 0;
    int repaints = 0;
};
