// The status window's overall line during a real session: a tree of many small files and one large
// file, sent to a real server that reads at a limited rate, the line sampled as it goes and compared
// with the files, the bytes and the measured time.

#include "control_places.h"
#include "session_drop_driver.h"
#include "support/dialog_answerer.h"
#include "support/ftp_server_fixture.h"
#include "text/overall_progress_text.h"
#include "windows/ftp_status.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {
constexpr int kSmallFiles = 90;
constexpr qint64 kLargeFileBytes = 30'000'000;
constexpr qint64 kReadLimit = 10'000'000; // bytes a second, so the large file takes about three seconds

struct Sample
{
    qint64 ms; // since sampling began
    QString text;
};

// One sample of the line, taken apart. Byte counts come back in bytes, to the text's precision.
struct ParsedLine
{
    qint64 fileNumber = 0;
    qint64 fileCount = 0;
    double bytesDone = 0;
    QString totalText;
    std::optional<double> rate;
    std::optional<qint64> secondsLeft;
};

double BytesOf(const QString& number, const QString& unit)
{
    static const QStringList units{QStringLiteral("B"), QStringLiteral("kB"), QStringLiteral("MB"),
                                   QStringLiteral("GB"), QStringLiteral("TB")};
    return number.toDouble() * std::pow(1000.0, units.indexOf(unit));
}

std::optional<ParsedLine> Parse(const QString& text)
{
    static const QRegularExpression line(
        QStringLiteral("^File (\\d+) of (\\d+) \u00b7 ([\\d.]+) (k?B|[MGT]B) of ([\\d.]+ (?:k?B|[MGT]B))"
                       "(?: \u00b7 ([\\d.]+) (k?B|[MGT]B)/s(?: \u00b7 (?:(\\d+):)?(\\d+):(\\d\\d) left)?)?$"));
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    ParsedLine parsed;
    parsed.fileNumber = match.captured(1).toLongLong();
    parsed.fileCount = match.captured(2).toLongLong();
    parsed.bytesDone = BytesOf(match.captured(3), match.captured(4));
    parsed.totalText = match.captured(5);
    if (match.hasCaptured(6))
        parsed.rate = BytesOf(match.captured(6), match.captured(7));
    if (match.hasCaptured(9))
        parsed.secondsLeft = match.captured(8).toLongLong() * 3600 + match.captured(9).toLongLong() * 60
            + match.captured(10).toLongLong();
    return parsed;
}

class SessionOverallProgressTest : public DropSessionTest
{
};
} // namespace

TEST_F(SessionOverallProgressTest, TheLineFollowsATreeOfSmallFilesAndALargeFileWithAPlausibleRateAndTimeLeft)
{
    FtpServerOptions options;
    options.readLimitBytesPerSecond = kReadLimit;
    FtpServerFixture server(options);
    ASSERT_TRUE(Started(server));
    FillEditor(server);

    qint64 totalBytes = 0;
    for (int k = 0; k < kSmallFiles; ++k) {
        const QByteArray bytes = PatternBytes(500 + 37 * k, k + 1);
        tree.AddFile(QStringLiteral("Tree/%1/f%2.bin").arg(k % 3).arg(k), bytes);
        totalBytes += bytes.size();
    }
    const QString large = tree.AddFile(QStringLiteral("large.bin"), PatternBytes(kLargeFileBytes, 99));
    totalBytes += kLargeFileBytes;
    const int fileCount = kSmallFiles + 1;
    DialogAnswerer answerer;
    answerer.Press(QMessageBox::Yes);

    std::vector<Sample> samples;
    QStringList placesWhileSending;
    QElapsedTimer clock;
    QTimer sampler;
    sampler.setInterval(50);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const FTPStatus* statusWindow = LoadedStatusWindow();
        // The running line only; the end's whole is looked at once the session is over.
        if (!statusWindow || !statusWindow->Overall->text().startsWith(QStringLiteral("File ")))
            return;
        if (!clock.isValid())
            clock.start();
        samples.push_back({clock.elapsed(), statusWindow->Overall->text()});
        if (placesWhileSending.isEmpty())
            placesWhileSending = ControlPlaces(*statusWindow);
    });
    sampler.start();

    qint64 endMs = 0;
    QStringList placesAtTheEnd;
    QString lineAtTheEnd;
    const std::vector<AfterSession> seen = RunDrops({{tree.Path(QStringLiteral("Tree")), large}}, [&](int) {
        endMs = clock.isValid() ? clock.elapsed() : 0;
        sampler.stop();
        if (const FTPStatus* statusWindow = LoadedStatusWindow()) {
            placesAtTheEnd = ControlPlaces(*statusWindow);
            lineAtTheEnd = statusWindow->Overall->text();
        }
    });

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].errorMessage, QString());
    // The file labels and the caption are as they always were.
    EXPECT_EQ(seen[0].status, QStringLiteral("%1 Files Were Uploaded.").arg(fileCount));
    EXPECT_EQ(seen[0].currentFile, QStringLiteral("All Files Complete"));
    EXPECT_EQ(seen[0].bytesNow, QLocale(QLocale::English).toString(totalBytes) + QStringLiteral(" Bytes Total"));
    EXPECT_EQ(seen[0].caption, QStringLiteral("Dropvane! - FTP Status"));
    ASSERT_TRUE(seen[0].statusWindowShown);
    // The line's texts moved nothing: the window and every control are where they were while it sent.
    EXPECT_FALSE(placesWhileSending.isEmpty());
    EXPECT_EQ(placesAtTheEnd, placesWhileSending);
    const QString totalText = DecimalBytesText(totalBytes);
    // At the end the line shows the whole: the files, their bytes, the time and the rate.
    EXPECT_TRUE(lineAtTheEnd.startsWith(QStringLiteral("%1 files \u00b7 %2 in ").arg(fileCount).arg(totalText)))
        << lineAtTheEnd.toStdString();
    EXPECT_TRUE(lineAtTheEnd.endsWith(QStringLiteral("B/s"))) << lineAtTheEnd.toStdString();

    ASSERT_GE(samples.size(), 20u);
    qint64 lastNumber = 0;
    double lastDone = 0;
    qint64 largeStartMs = -1;
    int rated = 0;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.text.toStdString());
        const std::optional<ParsedLine> line = Parse(sample.text);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->fileCount, fileCount);
        EXPECT_EQ(line->totalText, totalText);
        EXPECT_GE(line->fileNumber, std::max<qint64>(lastNumber, 1));
        EXPECT_LE(line->fileNumber, fileCount);
        EXPECT_GE(line->bytesDone, lastDone);
        EXPECT_LE(line->bytesDone, totalBytes * 1.001);
        lastNumber = line->fileNumber;
        lastDone = line->bytesDone;
        if (line->fileNumber == fileCount && largeStartMs < 0)
            largeStartMs = sample.ms;
        // In the large file's later seconds the smoothed rate has only the large file in it.
        if (!line->rate || largeStartMs < 0 || sample.ms - largeStartMs < 1500)
            continue;
        ++rated;
        const double measured = kLargeFileBytes / ((endMs - largeStartMs) / 1000.0);
        EXPECT_GT(*line->rate, measured / 2);
        EXPECT_LT(*line->rate, measured * 2);
        ASSERT_TRUE(line->secondsLeft);
        const double actualLeft = (endMs - sample.ms) / 1000.0;
        EXPECT_GE(*line->secondsLeft, actualLeft / 3 - 1);
        EXPECT_LE(*line->secondsLeft, actualLeft * 3 + 1);
    }
    EXPECT_GE(largeStartMs, 0);
    EXPECT_GE(rated, 5);
    // The first second shows no rate yet.
    EXPECT_FALSE(Parse(samples.front().text)->rate);
}
