#include "widgets/paced_text.h"

bool PacedText::Set(const QString& text)
{
    // A text is already waiting for the frame: this one takes its place.
    if (kept) {
        latest = text;
        return true;
    }
    if (text == latest)
        return false;
    latest = text;
    const FrameGate::Clock::time_point now = FrameGate::Clock::now();
    if (!lastShown.Due(now)) {
        kept = true;
        return true;
    }
    kept = false;
    lastShown.Mark(now);
    show(latest);
    return false;
}

void PacedText::Flush(FrameGate::Clock::time_point now)
{
    if (!kept)
        return;
    kept = false;
    lastShown.Mark(now);
    show(latest);
}

void PacedText::CatchUp()
{
    if (kept) {
        kept = false;
        show(latest);
    }
    lastShown.Open();
}
