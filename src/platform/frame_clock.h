#pragma once

#include <chrono>

// The screen's frame clock. Nobody sees a window change more often than once a frame, so what only
// shows progress (painting, a pass of event processing between blocks) needs to happen no more often.
inline constexpr std::chrono::milliseconds kFrameInterval{16};

// Tells whether a frame interval has passed since something was last done. A new gate is due at once.
class FrameGate
{
public:
    using Clock = std::chrono::steady_clock;

    bool Due(Clock::time_point now) const { return now - last >= kFrameInterval; }
    // The time left until the gate is due again; zero when it is due.
    std::chrono::milliseconds Remaining(Clock::time_point now) const;
    void Mark(Clock::time_point now) { last = now; }
    // Due at once again.
    void Open() { last = kLongAgo; }

private:
    // Far enough back that now - kLongAgo neither overflows nor falls short of a frame.
    static constexpr Clock::time_point kLongAgo{Clock::duration::min() / 2};
    Clock::time_point last = kLongAgo;
};
