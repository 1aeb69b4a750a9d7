/*
 * Makes itself the current status view for its lifetime, and picks the countdown's texts out of
 * the recorded statuses.
 */
#include "recording_status_view.h"

RecordingStatusView::RecordingStatusView()
{
    SetCurrentStatusView(this);
}

RecordingStatusView::~RecordingStatusView()
{
    if (CurrentStatusView() == this)
        SetCurrentStatusView(nullptr);
}

QStringList RecordingStatusView::CountdownTexts() const
{
    QStringList texts;
    for (const QString& text : statuses) {
        // Compares the beginning only, because the time left follows it and changes.
        if (text.startsWith(QLatin1String("Connecting - Timeout in ")))
            texts << text;
    }
    return texts;
}
