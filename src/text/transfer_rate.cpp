#include "text/transfer_rate.h"

void TransferRate::Add(Clock::time_point at, qint64 bytes)
{
    if (count >= 2 && at - At(count - 2).at < kStep) {
        At(count - 1) = {at, bytes};
    } else {
        if (count == kSlots) {
            first = (first + 1) % kSlots;
            --count;
        }
        At(count) = {at, bytes};
        ++count;
    }
    // The oldest sample kept is the last one at least kSpan before the newest.
    while (count > 2 && at - At(1).at >= kSpan) {
        first = (first + 1) % kSlots;
        --count;
    }
}

std::optional<double> TransferRate::BytesPerSecond() const
{
    if (count < 2)
        return std::nullopt;
    const Sample& oldest = At(0);
    const Sample& newest = At(count - 1);
    const auto span = newest.at - oldest.at;
    if (span < kLeast)
        return std::nullopt;
    const double seconds = std::chrono::duration<double>(span).count();
    return static_cast<double>(newest.bytes - oldest.bytes) / seconds;
}
