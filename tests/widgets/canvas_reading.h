#pragma once

#include <QColor>
#include <QImage>

class PictureBox;

// What the canvas shows, read from its rendered pixels (border included, as the screen shows it).
QImage RenderedCanvas(PictureBox& canvas);

// The blue blocks on the middle row of the bar's blocks: a run of blue pixels that starts `margin`
// pixels into the inner area, in whole steps of `step`, with the background before and after it.
// Reports a failure when the row shows anything else.
int BlueBlocksOnMiddleRow(PictureBox& canvas, int margin, int blockHeight, int step);

inline const QColor kPureBlue(0, 0, 255);
