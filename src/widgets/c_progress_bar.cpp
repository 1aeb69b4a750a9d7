#include "widgets/c_progress_bar.h"

#include "platform/twips.h"
#include "text/rounding.h"

#include <algorithm>
#include <limits>

namespace {
// Geometry is kept in 16 bits; a larger canvas is measured as if it were this large.
constexpr int kLargestSize = std::numeric_limits<qint16>::max();

int LimitedSize(int pixels)
{
    return std::clamp(pixels, 0, kLargestSize);
}

// Restores a flag however the block that set it is left.
class FlagScope
{
public:
    explicit FlagScope(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};
} // namespace

void CProgressBar::SetCanvas(QWidget* newObj)
{
    auto* box = qobject_cast<PictureBox*>(newObj);
    if (!box) {
        throw ProgressBarError(kCanvasErrorNumber, QStringLiteral("CProgressBar.Canvas"),
                               QStringLiteral("Canvas property must be of type PictureBox."));
    }
    canvas_ = box;
    canvas_->SetForeColor(foreColor_);
    canvas_->SetBackColor(backColor_);
    canvas_->SetScaleMode(PictureBox::ScaleUnit::Pixel);
    ResizeEx();
}

void CProgressBar::SetValue(qint64 newVal)
{
    value_ = std::clamp(newVal, min_, max_);
    Refresh(false);
}

void CProgressBar::SetMin(qint64 newVal)
{
    if (newVal >= max_) {
        throw ProgressBarError(kMinErrorNumber, QStringLiteral("CProgressBar.Min"),
                               QStringLiteral("Min property must be less than Max."));
    }
    min_ = newVal;
    Refresh(false);
}

void CProgressBar::SetMax(qint64 newVal)
{
    if (newVal <= min_) {
        throw ProgressBarError(kMaxErrorNumber, QStringLiteral("CProgressBar.Max"),
                               QStringLiteral("Max property must be greater than Min."));
    }
    max_ = newVal;
    Refresh(false);
}

void CProgressBar::SetForeColor(ColourValue newVal)
{
    foreColor_ = newVal;
    if (!canvas_)
        return;
    canvas_->SetForeColor(foreColor_);
    Refresh(false);
}

void CProgressBar::SetBackColor(ColourValue newVal)
{
    backColor_ = newVal;
    if (!canvas_)
        return;
    canvas_->SetBackColor(backColor_);
    Refresh(false);
}

void CProgressBar::Refresh(bool clearFirst)
{
    if (!canvas_)
        return;
    const int filled = FilledBlocks();
    if (!clearFirst && CanvasShowsAlready(filled))
        return;
    if (clearFirst)
        canvas_->ClearToBackground();
    DrawBar(filled);
    drawnOn_ = canvas_;
    drawnRevision_ = canvas_->Revision();
    drawnFilled_ = filled;
}

// Every redraw paints all blocks and leaves the canvas's drawing colour at the one used last, so
// drawing the same count again onto an untouched canvas would change nothing.
bool CProgressBar::CanvasShowsAlready(int filled) const
{
    return drawnOn_ == canvas_ && drawnRevision_ == canvas_->Revision() && drawnFilled_ == filled;
}

void CProgressBar::Resize()
{
    if (!canvas_)
        return;
    CalcMetrics();
    Refresh(true);
}

void CProgressBar::ResizeEx()
{
    // Changing the canvas's width below can make its owner call back in here.
    if (inResize_ || !canvas_)
        return;
    CalcMetrics();
    // A canvas too low for a block has nothing to fit its width to.
    if (blockHeight_ > 0) {
        const int step = blockSpacing_ + blockWidth_;
        int needed = blockSpacing_ + step * blockCount_;
        const int inner = LimitedSize(canvas_->InnerWidthPixels());
        const int over = needed - inner;
        const int under = inner - (needed - step);
        if (under <= over) {
            --blockCount_;
            needed = blockSpacing_ + step * blockCount_;
        }
        // What the border takes, from the canvas's true inner width (the one measured may be limited).
        const double innerTwips = static_cast<double>(canvas_->InnerWidthPixels()) * kTwipsPerPixel;
        const auto frame = static_cast<qint16>(RoundHalfEven(canvas_->OuterWidthTwips() - innerTwips));
        FlagScope resizing(inResize_);
        canvas_->SetOuterWidthTwips(static_cast<double>(needed) * kTwipsPerPixel + frame);
    }
    Refresh(true);
}

void CProgressBar::DrawBar(int filled)
{
    const int top = margin_;
    const int bottom = margin_ + blockHeight_ - 1;
    const int step = blockSpacing_ + blockWidth_;
    int x = margin_;

    canvas_->SetForeColor(kBlueColour);
    for (int block = 0; block < filled; ++block) {
        canvas_->FillBox(x, top, x + blockWidth_ + 2, bottom);
        x += step;
    }
    if (filled < blockCount_) {
        canvas_->SetForeColor(backColor_);
        for (int block = filled; block < blockCount_; ++block) {
            canvas_->FillBox(x, top, x + blockWidth_ + 2, bottom);
            x += step;
        }
    }
}

int CProgressBar::FilledBlocks() const
{
    if (blockCount_ <= 0)
        return 0;
    const qint64 v = std::clamp(value_, min_, max_);
    // Differences taken without sign: exact, and free of overflow over the whole 64-bit range.
    const auto done = static_cast<double>(static_cast<quint64>(v) - static_cast<quint64>(min_));
    const auto range = static_cast<double>(static_cast<quint64>(max_) - static_cast<quint64>(min_));
    const double filled = RoundHalfEven(done / range * blockCount_);
    return std::clamp(static_cast<int>(filled), 0, static_cast<int>(blockCount_));
}

void CProgressBar::CalcMetrics()
{
    margin_ = 2;
    blockSpacing_ = 3;
    const int height = LimitedSize(canvas_->InnerHeightPixels()) - 2 * margin_;
    if (height < 1) {
        // Under 5 pixels inside there is no room for a block: no blocks, and no step to divide by.
        blockHeight_ = 0;
        blockWidth_ = 0;
        blockCount_ = 0;
        return;
    }
    blockHeight_ = static_cast<qint16>(height);
    blockWidth_ = static_cast<qint16>(RoundHalfEven(2.0 / 3.0 * blockHeight_));
    const int inner = LimitedSize(canvas_->InnerWidthPixels());
    blockCount_ = static_cast<qint16>(inner / (blockSpacing_ + blockWidth_) + 1);
}
