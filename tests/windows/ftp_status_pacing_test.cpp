// The status window on the transfer path: it takes a file's byte count and caption after every block,
// shows and paints them on the frame clock, ends each file with its final texts painted, and lets an
// Abort click between blocks end the upload within a frame.

#include "platform/event_processing.h"
#include "platform/frame_clock.h"
#include "platform/unwind.h"
#include "session_test_windows.h"
#include "support/raw_data_peer.h"
#include "text/overall_progress_text.h"
#include "widgets/picture_box.h"
#include "windows/ftp_error.h"
#include "windows/ftp_status.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
constexpr qint64 kBlock = 4096;

// The texts a label showed each time it was painted. It may outlive the label.
class PaintedTexts : public QObject
{
public:
    explicit PaintedTexts(QLabel* label)
        : label(label)
    {
        label->installEventFilter(this);
    }
    ~PaintedTexts() override
    {
        if (label)
            label->removeEventFilter(this);
    }
    const QStringList& Texts() const { return texts; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            texts << label->text();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QLabel> label;
    QStringList texts;
};

QString BytesNowText(qint64 sent, qint64 size)
{
    return QStringLiteral("%1 of %2 Bytes (%3%)").arg(sent).arg(size).arg(sent * 100 / size);
}

QString CaptionText(FTPStatus& status, qint64 sent, qint64 size)
{
    if (status.IsMinimized())
        return QStringLiteral("File 1 of 1 (%1%)").arg(sent * 100 / size);
    return QStringLiteral("Dropvane! - FTP Status");
}

// What the upload does to the status window for one file, without the sends: the range, the step's
// labels, then after each block the bar, the byte count and the caption, events between blocks, and at
// the end the filled bar. betweenBlocks runs between blocks (after the event processing).
void SendFile(FTPStatus& status, qint64 size, QStringList& givenTexts, const std::function<void()>& betweenBlocks = {})
{
    status.SetAbortEnabled(true);
    status.SetCloseEnabled(false);
    status.SetViewLogEnabled(false);
    status.SetBarMin(0);
    status.SetBarMax(size + 1);
    status.SetBarValue(1);
    status.SetCurrentFile(QStringLiteral("file.bin"));
    status.SetStatus(QStringLiteral("Uploading File"));
    status.Repaint();
    auto& window = static_cast<FTPStatus&>(status);
    qint64 sent = 0;
    while (true) {
        sent += std::min(kBlock, size - sent);
        status.SetBarValue(sent);
        status.RefreshBar();
        status.SetBytesNow(BytesNowText(sent, size));
        status.SetCaption(CaptionText(status, sent, size));
        givenTexts << window.BytesNowText();
        if (sent == size)
            break;
        ProcessEventsBetweenBlocks();
        if (betweenBlocks)
            betweenBlocks();
    }
    status.SetBarValue(status.BarMax());
    status.RefreshBar();
}

void BusyFor(std::chrono::microseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) { }
}
} // namespace

TEST(FTPStatusPacing, AFileEndsWithItsFinalTextsShownAndPainted)
{
    WindowTestSession session;
    const struct
    {
        const char* name;
        qint64 size;
        std::chrono::microseconds perBlock;
        bool minimized;
        QStringList given; // empty: not checked text by text
    } cases[] = {
        {"10000 bytes in three blocks",
         10000,
         std::chrono::microseconds(0),
         false,
         {QStringLiteral("4096 of 10000 Bytes (40%)"), QStringLiteral("8192 of 10000 Bytes (81%)"),
          QStringLiteral("10000 of 10000 Bytes (100%)")}},
        {"4096 bytes in one block",
         4096,
         std::chrono::microseconds(0),
         false,
         {QStringLiteral("4096 of 4096 Bytes (100%)")}},
        {"a file that lasts many frames", 400 * kBlock, std::chrono::microseconds(250), false, {}},
        {"a file that lasts many frames, window minimised", 400 * kBlock, std::chrono::microseconds(250), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mainWindow = ShowMainWindow();
        FTPStatus& window = ShowStatusWindow(&session);
        if (c.minimized)
            window.showMinimized();
        ProcessEventsForAFrame();
        PaintedTexts painted(window.BytesNow);
        QStringList given;
        SendFile(window, c.size, given, [&] { BusyFor(c.perBlock); });

        if (!c.given.isEmpty()) {
            EXPECT_EQ(given, c.given);
        }
        EXPECT_EQ(given.size(), (c.size + kBlock - 1) / kBlock);
        const QString last = BytesNowText(c.size, c.size);
        // The controls show the final texts as soon as the bar is full.
        EXPECT_EQ(window.BytesNow->text(), last);
        EXPECT_EQ(window.windowTitle(),
                  c.minimized ? QStringLiteral("File 1 of 1 (100%)") : QStringLiteral("Dropvane! - FTP Status"));
        if (c.perBlock.count() > 0 && !c.minimized) {
            // A file the user watched for many frames is painted at its end at once, not a frame later.
            ASSERT_FALSE(painted.Texts().isEmpty());
            EXPECT_EQ(painted.Texts().last(), last);
            // ...and showed its progress while it went.
            EXPECT_GT(painted.Texts().size(), 2);
        }
        // Whatever the file, the last paint shows the final count.
        ProcessEventsForAFrame();
        if (!c.minimized) {
            ASSERT_FALSE(painted.Texts().isEmpty());
            EXPECT_EQ(painted.Texts().last(), last);
        }
        UnloadStatusWindow();
        FlushPostedEvents();
    }
}

// Blocks go by much faster than frames; the window paints about once a frame all the same.
TEST(FTPStatusPacing, PaintsAtMostOnceAFrameWhileBlocksGoBy)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPStatus& window = ShowStatusWindow(&session);
    ProcessEventsForAFrame();
    PaintCounter windowPaints(&window);
    PaintCounter bytesPaints(window.BytesNow);
    PaintCounter barPaints(window.Picture1);
    QElapsedTimer clock;
    clock.start();
    QStringList given;
    SendFile(window, 3000 * kBlock, given, [] { BusyFor(std::chrono::microseconds(100)); });
    const qint64 frames = clock.elapsed() / kFrameInterval.count();
    ASSERT_GE(frames, 10);
    // One paint a frame, one at the start of the file and one at its end.
    for (const PaintCounter* paints : {&windowPaints, &bytesPaints, &barPaints}) {
        EXPECT_LE(paints->Count(), frames + 3);
        EXPECT_GE(paints->Count(), 2);
    }
    EXPECT_EQ(window.BytesNow->text(), BytesNowText(3000 * kBlock, 3000 * kBlock));
}

// The byte count and the caption keep the texts given within a frame; any other write to the window
// shows them first, and the next ones are shown at once, so a session's summary never waits a frame.
TEST(FTPStatusPacing, EveryOtherWriteShowsTheKeptTextsFirst)
{
    WindowTestSession session;
    const struct
    {
        const char* name;
        std::function<void(FTPStatus&)> write;
    } writes[] = {
        {"Status", [](FTPStatus& s) { s.SetStatus(QStringLiteral("Disconnecting From Server")); }},
        {"CurrentFile", [](FTPStatus& s) { s.SetCurrentFile(QStringLiteral("All Files Complete")); }},
        {"Abort", [](FTPStatus& s) { s.SetAbortEnabled(false); }},
        {"Close", [](FTPStatus& s) { s.SetCloseEnabled(true); }},
        {"ViewLog", [](FTPStatus& s) { s.SetViewLogEnabled(true); }},
        {"Repaint", [](FTPStatus& s) { s.Repaint(); }},
        {"Show", [](FTPStatus& s) { s.Show(); }},
        {"the bar's range", [](FTPStatus& s) { s.SetBarMax(1001); }},
        {"the bar filled", [](FTPStatus& s) { s.SetBarValue(s.BarMax()); }},
    };
    auto mainWindow = ShowMainWindow();
    FTPStatus& window = ShowStatusWindow(&session);
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        window.SetBarMin(0);
        window.SetBarMax(1000);
        window.SetBytesNow(QStringLiteral("100 of 1000 Bytes (10%)"));
        window.SetCaption(QStringLiteral("File 1 of 3 (10%)"));
        window.SetBytesNow(QStringLiteral("200 of 1000 Bytes (20%)"));
        window.SetCaption(QStringLiteral("File 1 of 3 (20%)"));
        EXPECT_EQ(window.BytesNowText(), QStringLiteral("200 of 1000 Bytes (20%)"));
        EXPECT_EQ(window.CaptionText(), QStringLiteral("File 1 of 3 (20%)"));
        EXPECT_EQ(window.BytesNow->text(), QStringLiteral("100 of 1000 Bytes (10%)"));
        w.write(window);
        EXPECT_EQ(window.BytesNow->text(), QStringLiteral("200 of 1000 Bytes (20%)"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("File 1 of 3 (20%)"));
        window.SetBytesNow(QStringLiteral(" Bytes Total"));
        window.SetCaption(QStringLiteral("Transfer Complete"));
        EXPECT_EQ(window.BytesNow->text(), QStringLiteral(" Bytes Total"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Transfer Complete"));
    }
    // A kept text left alone is shown by the next frame.
    window.SetBytesNow(QStringLiteral("1 of 2 Bytes (50%)"));
    window.SetBytesNow(QStringLiteral("2 of 2 Bytes (100%)"));
    ProcessEventsForAFrame();
    EXPECT_EQ(window.BytesNow->text(), QStringLiteral("2 of 2 Bytes (100%)"));
}

// The Abort button clicked while a file goes out over a real data connection: the click is handled at
// the first event processing between blocks after it, within a frame, and no block is sent after it.
TEST(FTPStatusPacing, AnAbortClickBetweenBlocksIsHandledWithinAFrame)
{
    WindowTestSession session;
    FtpClient& client = session.Client();
    SessionRecord& record = session.Record();
    auto mainWindow = ShowMainWindow();
    FTPStatus& window = ShowStatusWindow(&session);
    SocketControl& data = client.Data();
    data.SetReportedAddress(QStringLiteral("127.0.0.1"));
    data.SetBindAddress(QStringLiteral("127.0.0.1"));
    data.SetExpectedPeer(QHostAddress::LocalHost);
    ASSERT_EQ(data.Listen(), kSocketOk) << data.LastError().toStdString();
    RawDataPeer server(data.ListeningPort());
    ASSERT_TRUE(server.Connected());
    server.StartReading(0);
    data.SetAction(SocketAction::AcceptDataConnection);
    ASSERT_TRUE(data.Active());

    constexpr qint64 kClickAtMs = 100;
    constexpr qint64 kSize = qint64(1) << 40;
    QElapsedTimer clock;
    clock.start();
    qint64 clickedAt = -1;
    QTimer::singleShot(kClickAtMs, Qt::PreciseTimer, [&] {
        clickedAt = clock.elapsed();
        QTest::mouseClick(window.Abort, Qt::LeftButton);
    });
    window.SetAbortEnabled(true);
    window.SetBarMin(0);
    window.SetBarMax(kSize + 1);
    const QByteArray block(kBlock, 'b');
    qint64 sent = 0;
    qint64 blocksAfterClick = 0;
    qint64 unwoundAt = -1;
    try {
        while (clock.elapsed() < 20000) {
            qint64 length = kBlock;
            ASSERT_EQ(data.Send(block, length), kBlock) << data.LastError().toStdString();
            blocksAfterClick += clickedAt >= 0;
            sent += length;
            window.SetBarValue(sent);
            window.RefreshBar();
            window.SetBytesNow(BytesNowText(sent, kSize));
            window.SetCaption(CaptionText(window, sent, kSize));
            ProcessEventsBetweenBlocks();
        }
    } catch (const SessionUnwind&) {
        unwoundAt = clock.elapsed();
    }
    ASSERT_GE(clickedAt, kClickAtMs);
    ASSERT_GE(unwoundAt, clickedAt);
    // Within a frame of the click's time, with room for a busy machine.
    EXPECT_LE(clickedAt - kClickAtMs, kFrameInterval.count() + 25);
    EXPECT_EQ(blocksAfterClick, 0);
    EXPECT_GT(sent, 10 * kBlock);
    EXPECT_FALSE(data.Active());
    ASSERT_NE(LoadedErrorWindow(), nullptr);
    EXPECT_EQ(LoadedErrorWindow()->label1->toPlainText(), QStringLiteral("The file transfer was aborted."));
    EXPECT_TRUE(record.SessionLog.endsWith(QStringLiteral("\r\nTransfer aborted\r\nConnection terminated")));
    ClearSessionAbandoned();
    server.Join();
}

// The overall line keeps the numbers given after every block and builds its text on the frame clock:
// about once a frame, with no rate in its first second and a rate true to the blocks given after it.
TEST(FTPStatusPacing, TheOverallLineIsBuiltOnTheFrameClockAndGainsItsRateAfterASecond)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPStatus& window = ShowStatusWindow(&session);
    ProcessEventsForAFrame();
    EXPECT_EQ(window.Overall->text(), QString());
    PaintedTexts painted(window.Overall);
    const qint64 total = 100'000'000'000;
    qint64 done = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        done += kBlock;
        window.SetOverallProgress({2, 3, done, total});
        ProcessEventsBetweenBlocks();
        BusyFor(std::chrono::microseconds(20));
    }
    const qint64 elapsedMs = clock.elapsed();
    ProcessEventsForAFrame();

    const QStringList& texts = painted.Texts();
    const qint64 frames = elapsedMs / kFrameInterval.count();
    ASSERT_GE(texts.size(), frames / 4);
    EXPECT_LE(texts.size(), frames + 3);
    EXPECT_EQ(texts.first().count(QStringLiteral(" \u00b7 ")), 1) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("File 2 of 3 \u00b7 "))) << texts.first().toStdString();
    const QString last = window.Overall->text();
    EXPECT_EQ(texts.last(), last);
    EXPECT_TRUE(last.startsWith(QStringLiteral("File 2 of 3 \u00b7 ") + DecimalBytesText(done)
                                + QStringLiteral(" of 100.0 GB \u00b7 ")))
        << last.toStdString();
    EXPECT_TRUE(last.endsWith(QStringLiteral(" left"))) << last.toStdString();
}

// A send that waits gives no blocks; the line is built again all the same, so its rate falls while
// nothing moves, and once the session is over (Close enabled) it is left as it stands.
TEST(FTPStatusPacing, WhileNoBlocksGoByTheOverallRateFallsUntilTheSessionIsOver)
{
    WindowTestSession session;
    auto mainWindow = ShowMainWindow();
    FTPStatus& window = ShowStatusWindow(&session);
    ProcessEventsForAFrame();
    const qint64 total = 100'000'000'000;
    qint64 done = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1200) {
        done += kBlock;
        window.SetOverallProgress({1, 1, done, total});
        ProcessEventsBetweenBlocks();
        BusyFor(std::chrono::microseconds(20));
    }
    ProcessEventsForAFrame();
    const auto rateIn = [](const QString& text) { return text.section(QStringLiteral(" \u00b7 "), 2, 2); };
    const QString moving = window.Overall->text();
    ASSERT_FALSE(rateIn(moving).isEmpty()) << moving.toStdString();

    PaintedTexts painted(window.Overall);
    QTest::qWait(1300);
    // Built again about twice a second, each time with the same bytes and a lower rate.
    ASSERT_GE(painted.Texts().size(), 2);
    const QString standing = window.Overall->text();
    EXPECT_EQ(standing.section(QStringLiteral(" \u00b7 "), 0, 1), moving.section(QStringLiteral(" \u00b7 "), 0, 1));
    EXPECT_NE(rateIn(standing), rateIn(moving));

    window.SetCloseEnabled(true);
    ProcessEventsForAFrame();
    const QString atTheEnd = window.Overall->text();
    PaintedTexts afterTheEnd(window.Overall);
    QTest::qWait(1100);
    EXPECT_EQ(window.Overall->text(), atTheEnd);
    EXPECT_TRUE(afterTheEnd.Texts().isEmpty());
}
