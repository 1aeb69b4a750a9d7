#pragma once

#include <QtGlobal>
#include <array>
#include <chrono>
#include <optional>

// The rate of a transfer, smoothed over its last few seconds: the running total of bytes is sampled
// (once a frame is plenty) and the rate is the bytes moved between the oldest kept sample and the
// newest, over the time between them. A rate measured over less than a second says more about the
// system's buffers than about the transfer, so it stays unknown until a second of samples is kept.
class TransferRate
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds kSpan{5000}; // how far back the rate looks
    static constexpr std::chrono::milliseconds kLeast{1000}; // the shortest span that gives a rate

    // bytes is the running total at that time; times come in order.
    void Add(Clock::time_point at, qint64 bytes);
    void Reset() { count = 0; }
    // Bytes per second, or nothing while the samples span less than kLeast.
    std::optional<double> BytesPerSecond() const;

private:
    struct Sample
    {
        Clock::time_point at;
        qint64 bytes = 0;
    };
    // One sample per step: samples closer together replace the newest one.
    static constexpr std::chrono::milliseconds kStep{100};
    static constexpr int kSlots = 64; // more than kSpan / kStep, so the span always fits

    const Sample& At(int k) const { return samples[(first + k) % kSlots]; }
    Sample& At(int k) { return samples[(first + k) % kSlots]; }

    std::array<Sample, kSlots> samples{};
    int first = 0;
    int count = 0;
};
