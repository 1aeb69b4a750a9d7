#include "allocation_counter.h"
#include "canvas_reading.h"
#include "text/rounding.h"
#include "widgets/c_progress_bar.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {
// A window holding a canvas placed as the status window's bar box is: 3855 x 255 twips, inner 253 x 13.
class BarOnAWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(420, 80);
        canvas = new PictureBox(&window);
        canvas->SetPlaceTwips(2040, 600, 3855, 255);
        window.show();
        bar.SetCanvas(canvas);
        QApplication::processEvents();
    }

    int BlueBlocks() { return BlueBlocksOnMiddleRow(*canvas, 2, 9, 9); }

    QWidget window;
    PictureBox* canvas = nullptr;
    CProgressBar bar;
};

struct BarState
{
    PictureBox* canvas;
    qint64 value;
    qint64 min;
    qint64 max;
};

BarState StateOf(const CProgressBar& bar)
{
    return {bar.Canvas(), bar.Value(), bar.Min(), bar.Max()};
}

void ExpectSameState(const BarState& before, const CProgressBar& bar)
{
    EXPECT_EQ(bar.Canvas(), before.canvas);
    EXPECT_EQ(bar.Value(), before.value);
    EXPECT_EQ(bar.Min(), before.min);
    EXPECT_EQ(bar.Max(), before.max);
}
} // namespace

TEST(CProgressBar, StartsWithoutACanvasAndDrawsNothingUntilOneIsAttached)
{
    CProgressBar bar;
    EXPECT_EQ(bar.Canvas(), nullptr);
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.ForeColor(), 0x00FF0000u);
    EXPECT_EQ(bar.BackColor(), 0x8000000Fu);
    EXPECT_EQ(bar.BlockCount(), 0);
    EXPECT_FALSE(bar.InResize());

    bar.SetMax(10);
    bar.SetMin(2);
    bar.SetValue(7);
    bar.SetForeColor(0);
    bar.SetBackColor(0x00FFFFFFu);
    bar.Refresh(true);
    bar.Resize();
    bar.ResizeEx();
    EXPECT_EQ(bar.Value(), 7);
    EXPECT_EQ(bar.Min(), 2);
    EXPECT_EQ(bar.Max(), 10);
    EXPECT_EQ(bar.ForeColor(), 0u);
    EXPECT_EQ(bar.BackColor(), 0x00FFFFFFu);
    EXPECT_EQ(bar.BlockCount(), 0);
}

TEST_F(BarOnAWindow, FitsTheWorkedExampleToTwentyEightBlocks)
{
    EXPECT_EQ(bar.Canvas(), canvas);
    EXPECT_EQ(bar.Margin(), 2);
    EXPECT_EQ(bar.BlockSpacing(), 3);
    EXPECT_EQ(bar.BlockHeight(), 9);
    EXPECT_EQ(bar.BlockWidth(), 6);
    // 253 \ 9 + 1 = 29 computed; 264 needed is further from 253 than 255, so one block goes.
    EXPECT_EQ(bar.BlockCount(), 28);
    EXPECT_EQ(canvas->InnerWidthPixels(), 255);
    EXPECT_EQ(canvas->InnerHeightPixels(), 13);
    EXPECT_EQ(canvas->geometry(), QRect(136, 40, 259, 17));
    EXPECT_EQ(canvas->ScaleMode(), PictureBox::ScaleUnit::Pixel);
    EXPECT_EQ(canvas->BackColor(), kButtonFaceColour);

    bar.SetValue(100);
    const QImage image = RenderedCanvas(*canvas);
    const QPoint inner = canvas->contentsRect().topLeft();
    const QRgb background = canvas->palette().color(QPalette::Button).rgb();
    // 28 blocks of 9 pixels from x = 2 to 253, rows 2 to 10; the margin around them is background.
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 255; ++x) {
            const bool inBlocks = x >= 2 && x <= 253 && y >= 2 && y <= 10;
            ASSERT_EQ(image.pixel(inner + QPoint(x, y)), inBlocks ? kPureBlue.rgb() : background) << x << "," << y;
        }
    }
    EXPECT_EQ(BlueBlocks(), 28);

    // Fitting again finds the width already right and keeps it.
    bar.ResizeEx();
    EXPECT_EQ(bar.BlockCount(), 28);
    EXPECT_EQ(canvas->InnerWidthPixels(), 255);
}

TEST_F(BarOnAWindow, PaintsTheValuesShareOfTheRangeInWholeBlocks)
{
    struct Case
    {
        const char* name;
        qint64 min;
        qint64 max;
        qint64 value;
        int blueBlocks;
    };
    constexpr qint64 fiveGiB = qint64(5) << 30;
    const Case cases[] = {
        {"half of 100", 0, 100, 50, 14},
        {"0.28 blocks rounds to none", 0, 100, 1, 0},
        {"0.56 blocks rounds to one", 0, 100, 2, 1},
        {"3.5 blocks rounds to 4", 0, 8, 1, 4},
        {"10.5 blocks rounds to 10", 0, 8, 3, 10},
        {"empty", 0, 100, 0, 0},
        {"full", 0, 100, 100, 28},
        {"a range that starts above 0", 50, 150, 100, 14},
        {"5 GiB file, nothing sent yet", 0, fiveGiB + 1, 1, 0},
        {"5 GiB file, half sent", 0, fiveGiB + 1, (fiveGiB + 1) / 2, 14},
        {"5 GiB file, all sent", 0, fiveGiB + 1, fiveGiB + 1, 28},
        {"the whole 64-bit range", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar.SetMin(std::numeric_limits<qint64>::min());
        bar.SetMax(c.max);
        bar.SetMin(c.min);
        bar.SetValue(c.value);
        ASSERT_EQ(bar.Value(), c.value);
        EXPECT_EQ(BlueBlocks(), c.blueBlocks);
    }
}

// The upload redraws after every block it sends.
TEST_F(BarOnAWindow, RedrawsWithoutAllocatingMemory)
{
    bar.SetValue(10);
    {
        AllocationCounter counter;
        bar.SetValue(20);
        bar.SetValue(90);
        bar.Refresh(false);
        bar.Refresh(true);
        EXPECT_EQ(counter.Count(), 0u);
    }
    EXPECT_EQ(BlueBlocks(), 25);
}

TEST_F(BarOnAWindow, StillShowsItsBlocksAfterTheWindowSystemRepaintsTheCanvas)
{
    bar.SetValue(50);
    QApplication::processEvents();
    ASSERT_EQ(BlueBlocks(), 14);
    canvas->repaint();
    EXPECT_EQ(BlueBlocks(), 14);
    window.hide();
    QApplication::processEvents();
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(BlueBlocks(), 14);
}

TEST_F(BarOnAWindow, RefusesWrongAssignmentsWithTheirErrorsAndKeepsItsState)
{
    bar.SetValue(40);
    QLabel notAPictureBox(&window);
    struct Case
    {
        const char* name;
        std::function<void()> assign;
        qint32 number;
        const char* source;
        const char* description;
    };
    const Case cases[] = {
        {"empty canvas", [&] { bar.SetCanvas(nullptr); }, -2147221503, "CProgressBar.Canvas",
         "Canvas property must be of type PictureBox."},
        {"a label as canvas", [&] { bar.SetCanvas(&notAPictureBox); }, -2147221503, "CProgressBar.Canvas",
         "Canvas property must be of type PictureBox."},
        {"the window as canvas", [&] { bar.SetCanvas(&window); }, -2147221503, "CProgressBar.Canvas",
         "Canvas property must be of type PictureBox."},
        {"Min equal to Max", [&] { bar.SetMin(100); }, -2147221502, "CProgressBar.Min",
         "Min property must be less than Max."},
        {"Min above Max", [&] { bar.SetMin(101); }, -2147221502, "CProgressBar.Min",
         "Min property must be less than Max."},
        {"Max equal to Min", [&] { bar.SetMax(0); }, -2147221501, "CProgressBar.Max",
         "Max property must be greater than Min."},
        {"Max below Min", [&] { bar.SetMax(-1); }, -2147221501, "CProgressBar.Max",
         "Max property must be greater than Min."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BarState before = StateOf(bar);
        try {
            c.assign();
            ADD_FAILURE() << "no error raised";
        } catch (const ProgressBarError& error) {
            EXPECT_EQ(error.Number(), c.number);
            EXPECT_EQ(error.Source(), QLatin1String(c.source));
            EXPECT_EQ(error.Description(), QLatin1String(c.description));
            EXPECT_STREQ(error.what(), c.description);
        }
        ExpectSameState(before, bar);
        // The old canvas stays attached and drawn on.
        EXPECT_EQ(BlueBlocks(), 11);
    }
    EXPECT_EQ(kCanvasErrorNumber, -2147221503);
    EXPECT_EQ(kMinErrorNumber, -2147221502);
    EXPECT_EQ(kMaxErrorNumber, -2147221501);
}

TEST_F(BarOnAWindow, KeepsTheValueInsideTheRange)
{
    bar.SetValue(101);
    EXPECT_EQ(bar.Value(), 100);
    bar.SetValue(-1);
    EXPECT_EQ(bar.Value(), 0);
    bar.SetMin(10);
    bar.SetValue(9);
    EXPECT_EQ(bar.Value(), 10);
}

TEST_F(BarOnAWindow, SettingMinToZeroAgainSucceedsAndRedraws)
{
    bar.SetValue(50);
    canvas->ClearToBackground();
    ASSERT_EQ(BlueBlocks(), 0);
    bar.SetMin(0);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(BlueBlocks(), 14);
}

TEST_F(BarOnAWindow, AChangedRangeLeavesTheValueAndShowsItLimitedToTheRange)
{
    bar.SetValue(50);
    bar.SetMax(40);
    EXPECT_EQ(bar.Value(), 50);
    EXPECT_EQ(BlueBlocks(), 28);
    bar.SetValue(20);
    EXPECT_EQ(BlueBlocks(), 14);

    bar.SetMin(30);
    EXPECT_EQ(bar.Value(), 20);
    EXPECT_EQ(BlueBlocks(), 0);
    // The blocks filled before are painted over with the background.
    bar.SetValue(40);
    ASSERT_EQ(BlueBlocks(), 28);
    bar.SetValue(30);
    EXPECT_EQ(BlueBlocks(), 0);
}

TEST_F(BarOnAWindow, FillsBlocksBlueWhateverTheForeColour)
{
    bar.SetForeColor(0);
    EXPECT_EQ(bar.ForeColor(), 0u);
    bar.SetValue(50);
    EXPECT_EQ(BlueBlocks(), 14);
    // The canvas's drawing colour is left at the one used last: the background of the empty blocks.
    EXPECT_EQ(canvas->ForeColor(), kButtonFaceColour);
    bar.SetValue(100);
    EXPECT_EQ(canvas->ForeColor(), kBlueColour);
}

TEST_F(BarOnAWindow, PaintsEmptyBlocksAndTheMarginInTheBackColour)
{
    bar.SetValue(50);
    bar.SetBackColor(0x0000FF00u);
    EXPECT_EQ(canvas->BackColor(), 0x0000FF00u);
    const QImage image = RenderedCanvas(*canvas);
    const QPoint inner = canvas->contentsRect().topLeft();
    EXPECT_EQ(image.pixel(inner + QPoint(0, 6)), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(inner + QPoint(2, 6)), kPureBlue.rgb());
    EXPECT_EQ(image.pixel(inner + QPoint(200, 6)), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(inner + QPoint(200, 1)), qRgb(0, 255, 0));
}

TEST_F(BarOnAWindow, AttachesANewCanvasWithTheRangeAndValueItHad)
{
    bar.SetMax(801);
    bar.SetValue(400);
    delete canvas;
    canvas = nullptr;
    EXPECT_EQ(bar.Canvas(), nullptr);
    bar.SetValue(401);
    bar.Refresh();

    canvas = new PictureBox(&window);
    canvas->SetPlaceTwips(2040, 600, 3855, 255);
    canvas->show();
    bar.SetCanvas(canvas);
    EXPECT_EQ(bar.Canvas(), canvas);
    EXPECT_EQ(canvas->InnerWidthPixels(), 255);
    EXPECT_EQ(bar.Value(), 401);
    EXPECT_EQ(BlueBlocks(), 14);
}

TEST_F(BarOnAWindow, AnOwnerThatFitsTheBarOnEachResizeIsNotEnteredAgain)
{
    std::vector<bool> inResizeAtEachResize;
    QObject::connect(canvas, &PictureBox::Resized, [&] {
        inResizeAtEachResize.push_back(bar.InResize());
        bar.ResizeEx();
    });
    // 200 pixels wide, 196 inside: 22 blocks computed, 21 kept, 192 inside once fitted. The fitting
    // resizes the canvas again, and that notification finds the bar already resizing.
    canvas->SetPlaceTwips(2040, 600, 3000, 255);
    EXPECT_EQ(inResizeAtEachResize, (std::vector<bool>{false, true}));
    EXPECT_FALSE(bar.InResize());
    EXPECT_EQ(bar.BlockCount(), 21);
    EXPECT_EQ(canvas->InnerWidthPixels(), 192);
    // Fitted already: the width is set again to the same value, which is no resize.
    bar.ResizeEx();
    EXPECT_EQ(inResizeAtEachResize.size(), 2u);
    EXPECT_EQ(canvas->InnerWidthPixels(), 192);
}

TEST_F(BarOnAWindow, ResizeRecomputesTheBlocksButKeepsTheWidth)
{
    bar.SetValue(50);
    canvas->resize(200, 21);
    bar.Resize();
    EXPECT_EQ(canvas->size(), QSize(200, 21));
    EXPECT_EQ(bar.BlockHeight(), 13);
    EXPECT_EQ(bar.BlockWidth(), 9);
    EXPECT_EQ(bar.BlockCount(), 196 / 12 + 1);
    // 8.5 blocks: the tie goes to the even 8.
    EXPECT_EQ(BlueBlocksOnMiddleRow(*canvas, 2, 13, 12), 8);
}

TEST(CProgressBar, DrawsNoBlocksOnACanvasTooLowForOne)
{
    struct Case
    {
        const char* name;
        QSize outer;
        int blockHeight;
        int blockCount;
        int fittedOuterWidth;
    };
    const Case cases[] = {
        {"inner height 5: the smallest block", {100, 9}, 1, 24, 4 + 3 + 4 * 24},
        {"inner height 4", {100, 8}, 0, 0, 100},
        {"inner height 0", {100, 4}, 0, 0, 100},
        {"smaller than its border", {3, 3}, 0, 0, 3},
        {"no inner width", {4, 17}, 9, 0, 7},
        {"wider than 16 bits hold", {40000, 17}, 9, 3640, 4 + 3 + 9 * 3640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureBox canvas;
        canvas.resize(c.outer);
        CProgressBar bar;
        bar.SetValue(100);
        bar.SetCanvas(&canvas);
        EXPECT_EQ(bar.BlockHeight(), c.blockHeight);
        EXPECT_EQ(bar.BlockCount(), c.blockCount);
        EXPECT_EQ(canvas.width(), c.fittedOuterWidth);
        EXPECT_EQ(canvas.height(), c.outer.height());
        bar.SetValue(50);
        bar.Resize();
    }
}

// The upload sets the bar after every block it sends. The bar draws only when its count of filled
// blocks changes, and shows the right blocks all along.
TEST_F(BarOnAWindow, RedrawsOnlyWhenItsCountOfFilledBlocksChanges)
{
    constexpr qint64 kSize = 10'000'000;
    bar.SetMin(0);
    bar.SetMax(kSize + 1);
    bar.SetValue(1);
    quint64 revision = canvas->Revision();
    int drawn = 0;
    int changes = 0;
    int shownBlocks = 0;
    for (qint64 sent = 4096;; sent += 4096) {
        sent = std::min(sent, kSize);
        bar.SetValue(sent);
        bar.Refresh(false);
        if (canvas->Revision() != revision) {
            ++drawn;
            revision = canvas->Revision();
        }
        const int blocks = static_cast<int>(RoundHalfEven(double(sent) / double(kSize + 1) * bar.BlockCount()));
        if (blocks != shownBlocks) {
            SCOPED_TRACE(sent);
            ++changes;
            shownBlocks = blocks;
            EXPECT_EQ(BlueBlocks(), blocks);
        }
        if (sent == kSize)
            break;
    }
    EXPECT_EQ(changes, 28);
    EXPECT_EQ(drawn, changes);
    bar.SetValue(bar.Max());
    EXPECT_EQ(BlueBlocks(), 28);
}

// A drawing is skipped only while the canvas still shows it: a canvas cleared or recoloured since is
// drawn on again, and its drawing colour is left at the one used last.
TEST_F(BarOnAWindow, DrawsAgainOnACanvasChangedSinceItsLastDrawing)
{
    bar.SetValue(50);
    ASSERT_EQ(BlueBlocks(), 14);
    canvas->ClearToBackground();
    ASSERT_EQ(BlueBlocks(), 0);
    bar.Refresh(false);
    EXPECT_EQ(BlueBlocks(), 14);

    canvas->SetForeColor(0x0000FF00u);
    bar.SetValue(50);
    EXPECT_EQ(canvas->ForeColor(), kButtonFaceColour);
    EXPECT_EQ(BlueBlocks(), 14);
}
