#pragma once

#include "widgets/colour_value.h"
#include "widgets/picture_box.h"
#include "widgets/progress_bar_error.h"

#include <QPointer>
#include <QtGlobal>

class QWidget;

// A block progress bar painted onto a picture box, its canvas; the bar owns no window. The canvas's
// width is fitted to a whole number of blocks when it is attached. Errors are raised as
// ProgressBarError and leave the bar as it was.
class CProgressBar
{
public:
    // Attaches a picture box; anything else, nullptr included, raises the Canvas error.
    void SetCanvas(QWidget* newObj);
    // The attached picture box; nullptr before the first attachment or once the box is destroyed.
    PictureBox* Canvas() const { return canvas_; }

    // Stored limited to Min..Max.
    void SetValue(qint64 newVal);
    qint64 Value() const { return value_; }
    // Must stay below Max; Value is left as it is.
    void SetMin(qint64 newVal);
    qint64 Min() const { return min_; }
    // Must stay above Min; Value is left as it is.
    void SetMax(qint64 newVal);
    qint64 Max() const { return max_; }

    // The canvas's drawing colour; the filled blocks are blue whatever it holds.
    void SetForeColor(ColourValue newVal);
    ColourValue ForeColor() const { return foreColor_; }
    // The canvas's background and the colour of empty blocks.
    void SetBackColor(ColourValue newVal);
    ColourValue BackColor() const { return backColor_; }

    // Redraws. Without clearFirst, a redraw that would paint the very pixels the canvas shows already
    // (the same count of filled blocks, and the canvas untouched since the bar drew on it) is skipped:
    // the upload refreshes after every block, and the count changes only a few dozen times a file.
    void Refresh(bool clearFirst = false);
    // Recomputes the blocks for the canvas as it is and redraws; the canvas keeps its width.
    void Resize();
    // Recomputes the blocks, fits the canvas's width to whole blocks and redraws.
    void ResizeEx();

    qint16 BlockWidth() const { return blockWidth_; }
    qint16 BlockHeight() const { return blockHeight_; }
    qint16 BlockSpacing() const { return blockSpacing_; }
    qint16 Margin() const { return margin_; }
    qint16 BlockCount() const { return blockCount_; }
    bool InResize() const { return inResize_; }

private:
    void DrawBar(int filled);
    void CalcMetrics();
    int FilledBlocks() const;
    bool CanvasShowsAlready(int filled) const;

    // The window that owns the canvas may destroy it while the bar lives on.
    QPointer<PictureBox> canvas_;
    qint64 value_ = 0;
    qint64 min_ = 0;
    qint64 max_ = 100;
    ColourValue foreColor_ = kBlueColour;
    ColourValue backColor_ = kButtonFaceColour;
    qint16 blockWidth_ = 0;
    qint16 blockHeight_ = 0;
    qint16 blockSpacing_ = 0;
    qint16 margin_ = 0;
    qint16 blockCount_ = 0;
    bool inResize_ = false;
    // What the bar last drew, and on which canvas at which revision.
    const PictureBox* drawnOn_ = nullptr;
    quint64 drawnRevision_ = 0;
    int drawnFilled_ = -1;
};
