#pragma once

#include "platform/frame_clock.h"

#include <QString>
#include <functional>

// A text that its owner is given at any rate (after every block of an upload) but shows at most once a
// frame: the first text of a frame is shown at once, a later one is kept and shown by Flush, which the
// owner calls on its frame clock. Showing a label's text costs far more than the block it reports on.
class PacedText
{
public:
    using Show = std::function<void(const QString&)>;

    // shown is the text that shows now.
    PacedText(Show show, QString shown)
        : show(std::move(show))
        , latest(std::move(shown))
    {
    }

    // Returns true when the text was kept, and the owner's frame clock must call Flush. The clock is read
    // only for the first changed text of a frame.
    bool Set(const QString& text);
    // Shows the kept text, if any.
    void Flush(FrameGate::Clock::time_point now);
    // Shows the kept text, and the next text given is shown at once: for a moment at which the window
    // must show everything it was given.
    void CatchUp();

    // The last text given, shown or not.
    const QString& Text() const { return latest; }
    bool Kept() const { return kept; }
    // How long until a kept text is due to be shown.
    std::chrono::milliseconds Remaining(FrameGate::Clock::time_point now) const { return lastShown.Remaining(now); }

private:
    Show show;
    QString latest;
    bool kept = false;
    FrameGate lastShown;
};
