#pragma once

#include "ftp/status_view.h"

#include <QStringList>
#include <functional>
#include <vector>

// A status view that keeps every value the session wrote to it, in order, for FTP client tests without
// windows. Registers itself as the current status view while it exists.
class RecordingStatusView : public StatusView
{
public:
    RecordingStatusView();
    ~RecordingStatusView() override;

    void Show() override { shown = true; }
    void Repaint() override { ++repaints; }
    bool IsMinimized() const override { return minimized; }
    void SetCaption(const QString& caption) override { captions << caption; }
    void SetStatus(const QString& text) override { statuses << text; }
    void SetCurrentFile(const QString& text) override { currentFiles << text; }
    void SetBytesNow(const QString& text) override { bytesNow << text; }
    void SetAbortEnabled(bool enabled) override { abortEnabled = enabled; }
    void SetCloseEnabled(bool enabled) override { closeEnabled = enabled; }
    void SetViewLogEnabled(bool enabled) override { viewLogEnabled = enabled; }
    void SetBarMin(qint64 value) override { barMin = value; }
    void SetBarMax(qint64 value) override { barMax = value; }
    void SetBarValue(qint64 value) override
    {
        barValues.push_back(value);
        if (onBarValue)
            onBarValue(value);
    }
    qint64 BarMax() const override { return barMax; }
    void RefreshBar() override { ++barRefreshes; }
    void SetOverallProgress(const OverallProgress& progress) override
    {
        overall = progress;
        ++overallUpdates;
    }

    // Called with each bar value as it is set: a test's hook into the block loop.
    std::function<void(qint64)> onBarValue;

    qint64 LastBarValue() const { return barValues.empty() ? 0 : barValues.back(); }
    // The `Status` texts that start with the countdown's words, in order.
    QStringList CountdownTexts() const;

    bool minimized = false;
    bool shown = false;
    int repaints = 0;
    QStringList captions;
    QStringList statuses;
    QStringList currentFiles;
    QStringList bytesNow;
    bool abortEnabled = false;
    bool closeEnabled = true;
    bool viewLogEnabled = true;
    qint64 barMin = -1;
    qint64 barMax = -1;
    std::vector<qint64> barValues;
    int barRefreshes = 0;
    OverallProgress overall; // the last one given
    int overallUpdates = 0;
};
