#include "text/overall_progress_text.h"
#include "text/transfer_rate.h"

#include <QString>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {
using namespace std::chrono_literals;
using Clock = TransferRate::Clock;

const Clock::time_point kStart = Clock::time_point{} + 1000h;
} // namespace

TEST(DecimalBytesText, ShowsOneDecimalInTheLargestUnitBelowAThousand)
{
    const struct
    {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {999, "999 B"},
        {1000, "1.0 kB"},
        {1049, "1.0 kB"},
        {1050, "1.1 kB"},
        {45'200'000, "45.2 MB"},
        {45'249'999, "45.2 MB"},
        {999'949'999, "999.9 MB"},
        // Rounds to 1000.0 MB: shown in the next unit.
        {999'950'000, "1.0 GB"},
        {1'200'000'000, "1.2 GB"},
        {1'250'000'000, "1.3 GB"},
        {3'400'000'000'000, "3.4 TB"},
        {std::numeric_limits<qint64>::max(), "9.2 EB"},
        {-5, "0 B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecimalBytesText(c.bytes), QString::fromLatin1(c.text));
    }
}

TEST(TimeLeftText, IsMinutesAndSecondsThenHoursFromAnHourOn)
{
    const struct
    {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},         {5, "0:05"},           {59, "0:59"},      {60, "1:00"},
        {102, "1:42"},       {3599, "59:59"},       {3600, "1:00:00"}, {3723, "1:02:03"},
        {36000, "10:00:00"}, {360000, "100:00:00"}, {-1, "0:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeLeftText(c.seconds), QString::fromLatin1(c.text));
    }
}

TEST(OverallProgressText, JoinsTheFileTheBytesTheRateAndTheTimeLeft)
{
    const struct
    {
        OverallProgress progress;
        std::optional<double> rate;
        QString text;
    } cases[] = {
        {{3, 120, 45'200'000, 1'200'000'000},
         11'300'000.0,
         QStringLiteral("File 3 of 120 \u00b7 45.2 MB of 1.2 GB \u00b7 11.3 MB/s \u00b7 1:43 left")},
        // No rate yet: the file and the bytes alone.
        {{1, 120, 0, 1'200'000'000}, std::nullopt, QStringLiteral("File 1 of 120 \u00b7 0 B of 1.2 GB")},
        // A rate of nothing (the transfer stands still) gives no time left.
        {{2, 2, 500, 2000}, 0.0, QStringLiteral("File 2 of 2 \u00b7 500 B of 2.0 kB \u00b7 0 B/s")},
        // The time left is rounded up: it shows 0:00 only once everything is sent.
        {{1, 1, 999, 1000},
         1000.0,
         QStringLiteral("File 1 of 1 \u00b7 999 B of 1.0 kB \u00b7 1.0 kB/s \u00b7 0:01 left")},
        {{1, 1, 1000, 1000},
         1000.0,
         QStringLiteral("File 1 of 1 \u00b7 1.0 kB of 1.0 kB \u00b7 1.0 kB/s \u00b7 0:00 left")},
        // The file number never passes the count, and the total never falls below what was sent.
        {{5, 4, 3000, 2000}, std::nullopt, QStringLiteral("File 4 of 4 \u00b7 3.0 kB of 3.0 kB")},
        // Past an hour, and a time so long that it is left out.
        {{1, 1, 0, 7'200'000},
         1000.0,
         QStringLiteral("File 1 of 1 \u00b7 0 B of 7.2 MB \u00b7 1.0 kB/s \u00b7 2:00:00 left")},
        {{1, 1, 0, std::numeric_limits<qint64>::max()},
         1.0,
         QStringLiteral("File 1 of 1 \u00b7 0 B of 9.2 EB \u00b7 1 B/s")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(OverallProgressText(c.progress, c.rate), c.text);
    }
}

// Each row: samples of the running byte total at times after the start, and the rate they give.
TEST(TransferRate, IsTheBytesOverTheTimeOfItsLastFewSeconds)
{
    struct Sample
    {
        std::chrono::milliseconds at;
        qint64 bytes;
    };
    const struct
    {
        const char* name;
        std::vector<Sample> samples;
        std::optional<double> rate;
    } cases[] = {
        {"nothing yet", {}, std::nullopt},
        {"one sample", {{0ms, 0}}, std::nullopt},
        {"less than a second", {{0ms, 0}, {500ms, 5000}, {999ms, 9990}}, std::nullopt},
        {"a second at 10 kB/s", {{0ms, 0}, {500ms, 5000}, {1000ms, 10000}}, 10000.0},
        // Frames closer together than a step: the newest replaces the one before it.
        {"every frame", {{0ms, 0}, {16ms, 160}, {32ms, 320}, {48ms, 480}, {1200ms, 12000}}, 10000.0},
        // A steady 1 MB/s for 20 s, then 2 MB/s for 5 s: the old rate has left the span.
        {"a faster end",
         [] {
             std::vector<Sample> s;
             for (int k = 0; k <= 200; ++k)
                 s.push_back({k * 100ms, k * 100'000LL});
             for (int k = 1; k <= 50; ++k)
                 s.push_back({20s + k * 100ms, 20'000'000 + k * 200'000LL});
             return s;
         }(),
         2'000'000.0},
        // Halfway through the faster part the span holds both rates.
        {"a change within the span",
         [] {
             std::vector<Sample> s;
             for (int k = 0; k <= 200; ++k)
                 s.push_back({k * 100ms, k * 100'000LL});
             for (int k = 1; k <= 25; ++k)
                 s.push_back({20s + k * 100ms, 20'000'000 + k * 200'000LL});
             return s;
         }(),
         1'500'000.0},
        // A pause with no samples (a wait for the server) counts as time with no bytes.
        {"a pause", {{0ms, 0}, {1000ms, 1'000'000}, {3000ms, 1'000'000}, {4000ms, 2'000'000}}, 500'000.0},
        {"standing still", {{0ms, 7}, {2000ms, 7}}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransferRate rate;
        for (const Sample& s : c.samples)
            rate.Add(kStart + s.at, s.bytes);
        const std::optional<double> got = rate.BytesPerSecond();
        ASSERT_EQ(got.has_value(), c.rate.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.rate, *c.rate * 1e-6 + 1e-9);
        }
    }
}

TEST(TransferRate, ForgetsItsSamplesOnReset)
{
    TransferRate rate;
    rate.Add(kStart, 0);
    rate.Add(kStart + 2s, 2000);
    ASSERT_TRUE(rate.BytesPerSecond());
    rate.Reset();
    EXPECT_FALSE(rate.BytesPerSecond());
    rate.Add(kStart + 3s, 2000);
    rate.Add(kStart + 5s, 8000);
    EXPECT_DOUBLE_EQ(*rate.BytesPerSecond(), 3000.0);
}

TEST(SessionTotalText, IsTheFilesTheirBytesTheTimeAndTheRate)
{
    const struct
    {
        const char* name;
        qint64 files;
        qint64 bytes;
        qint64 milliseconds;
        const char* text;
    } cases[] = {
        {"under a minute", 120, 45'200'000, 12'000, "120 files \u00b7 45.2 MB in 0:12 \u00b7 3.8 MB/s"},
        {"the time rounded to the nearest second", 3, 9'000, 1'499, "3 files \u00b7 9.0 kB in 0:01 \u00b7 6.0 kB/s"},
        {"a minute and more", 12, 1'500'000'000, 95'500, "12 files \u00b7 1.5 GB in 1:36 \u00b7 15.7 MB/s"},
        {"over an hour", 2, 40'000'000'000, 3'723'000, "2 files \u00b7 40.0 GB in 1:02:03 \u00b7 10.7 MB/s"},
        {"one file", 1, 512, 250, "1 file \u00b7 512 B in 0:00 \u00b7 2.0 kB/s"},
        {"0 bytes", 0, 0, 0, "0 files \u00b7 0 B in 0:00 \u00b7 0 B/s"},
        {"no time at all", 1, 4096, 0, "1 file \u00b7 4.1 kB in 0:00 \u00b7 4.1 MB/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SessionTotalText(c.files, c.bytes, c.milliseconds), QString::fromUtf8(c.text));
    }
}
