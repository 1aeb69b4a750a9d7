#include "canvas_reading.h"

#include "widgets/picture_box.h"

#include <gtest/gtest.h>

QImage RenderedCanvas(PictureBox& canvas)
{
    return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

int BlueBlocksOnMiddleRow(PictureBox& canvas, int margin, int blockHeight, int step)
{
    const QImage image = RenderedCanvas(canvas);
    const QRect inner = canvas.contentsRect();
    const QRgb background = canvas.palette().color(QPalette::Button).rgb();
    const int y = inner.top() + margin + blockHeight / 2;

    int x = inner.left();
    for (; x < inner.left() + margin; ++x)
        EXPECT_EQ(image.pixel(x, y), background) << "margin pixel " << x;
    int blueRun = 0;
    for (; x <= inner.right() && image.pixel(x, y) == kPureBlue.rgb(); ++x)
        ++blueRun;
    for (; x <= inner.right(); ++x)
        EXPECT_NE(image.pixel(x, y), kPureBlue.rgb()) << "blue pixel after the filled blocks at " << x;
    EXPECT_EQ(blueRun % step, 0) << "blue run of " << blueRun << " pixels";
    return blueRun / step;
}
