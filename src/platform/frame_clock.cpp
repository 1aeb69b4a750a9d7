#include "platform/frame_clock.h"

std::chrono::milliseconds FrameGate::Remaining(Clock::time_point now) const
{
    if (Due(now))
        return std::chrono::milliseconds(0);
    // Rounded up, so a timer started for it never fires before the gate is due.
    return std::chrono::ceil<std::chrono::milliseconds>(last + kFrameInterval - now);
}
