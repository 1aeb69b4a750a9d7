#include "widgets/paced_text.h"

bool PacedText::Set(const QString& text, FrameGate::Clock::time_point now)
{
    if (!kept && text == latest)
        return false;
    latest = text;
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
