#include "canvas_reading.h"
#include "widgets/colour_value.h"
#include "widgets/picture_box.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
QRgb InnerPixel(PictureBox& box, int x, int y)
{
    return RenderedCanvas(box).pixel(box.contentsRect().topLeft() + QPoint(x, y));
}
} // namespace

TEST(ColourValue, ReadsTheBlueGreenRedLayoutAndSystemColours)
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    EXPECT_EQ(ResolveColour(0x00FF0000u, palette), QColor(0, 0, 255));
    EXPECT_EQ(ResolveColour(0x000000FFu, palette), QColor(255, 0, 0));
    EXPECT_EQ(ResolveColour(0x00404040u, palette), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(ResolveColour(0u, palette), QColor(0, 0, 0));
    EXPECT_EQ(SystemColourRole(15), QPalette::Button);
    EXPECT_EQ(ResolveColour(kButtonFaceColour, palette), QColor(1, 2, 3));
}

TEST(PictureBox, PlacedInTwipsWithASunkenBorderOfTwoPixels)
{
    QWidget window;
    auto* box = new PictureBox(&window);
    box->SetPlaceTwips(2040, 600, 3855, 255);
    EXPECT_EQ(box->geometry(), QRect(136, 40, 257, 17));
    EXPECT_EQ(box->BorderWidth(), 2);
    EXPECT_EQ(box->InnerWidthPixels(), 253);
    EXPECT_EQ(box->InnerHeightPixels(), 13);
    EXPECT_EQ(box->OuterWidthTwips(), 3855.0);
    EXPECT_EQ(box->ScaleMode(), PictureBox::ScaleUnit::Twip);

    box->SetBorderWidth(0);
    EXPECT_EQ(box->InnerWidthPixels(), 257);
    EXPECT_EQ(box->contentsRect(), box->rect());
    box->SetBorderWidth(3);
    EXPECT_EQ(box->InnerHeightPixels(), 11);

    box->SetOuterWidthTwips(300);
    EXPECT_EQ(box->width(), 20);
    EXPECT_EQ(box->height(), 17);
}

TEST(PictureBox, FillsABoxWithBothCornersIncludedInEitherOrder)
{
    PictureBox box;
    box.resize(20, 12);
    box.SetBackColor(0x00FFFFFFu);
    box.SetForeColor(0x000000FFu);
    box.SetScaleMode(PictureBox::ScaleUnit::Pixel);
    box.FillBox(3, 2, 1, 4);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < box.InnerHeightPixels(); ++y) {
        for (int x = 0; x < box.InnerWidthPixels(); ++x) {
            const bool inside = x >= 1 && x <= 3 && y >= 2 && y <= 4;
            ASSERT_EQ(InnerPixel(box, x, y), inside ? red : white) << x << "," << y;
        }
    }
    // Parts outside the inner area are cut off, not wrapped.
    box.FillBox(14, -5, 40, 0);
    EXPECT_EQ(InnerPixel(box, 15, 0), red);
    EXPECT_EQ(InnerPixel(box, 13, 0), white);
    EXPECT_EQ(InnerPixel(box, 15, 1), white);

    box.ClearToBackground();
    EXPECT_EQ(InnerPixel(box, 2, 3), white);
}

TEST(PictureBox, TakesTwipCoordinatesUntilSwitchedToPixels)
{
    PictureBox box;
    box.resize(20, 12);
    box.SetBackColor(0x00FFFFFFu);
    box.SetForeColor(kBlueColour);
    box.FillBox(30, 15, 45, 15);
    EXPECT_EQ(InnerPixel(box, 1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(InnerPixel(box, 2, 1), kPureBlue.rgb());
    EXPECT_EQ(InnerPixel(box, 3, 1), kPureBlue.rgb());
    EXPECT_EQ(InnerPixel(box, 4, 1), qRgb(255, 255, 255));
}

TEST(PictureBox, ShowsItsDrawingAgainAfterARepaintAndKeepsItAcrossAResize)
{
    QWidget window;
    window.resize(100, 60);
    auto* box = new PictureBox(&window);
    box->setGeometry(10, 10, 40, 20);
    box->SetScaleMode(PictureBox::ScaleUnit::Pixel);
    box->SetForeColor(kBlueColour);
    window.show();
    box->FillBox(0, 0, 5, 5);
    QApplication::processEvents();
    box->repaint();
    EXPECT_EQ(InnerPixel(*box, 5, 5), kPureBlue.rgb());

    int resizes = 0;
    QObject::connect(box, &PictureBox::Resized, [&resizes] { ++resizes; });
    box->resize(60, 20);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(box->Drawing().width(), 56);
    EXPECT_EQ(InnerPixel(*box, 5, 5), kPureBlue.rgb());
    EXPECT_EQ(InnerPixel(*box, 50, 5), box->palette().color(QPalette::Button).rgb());
}

TEST(PictureBox, ANewBackgroundColourClearsTheDrawing)
{
    PictureBox box;
    box.resize(20, 12);
    box.SetScaleMode(PictureBox::ScaleUnit::Pixel);
    box.SetForeColor(kBlueColour);
    box.FillBox(0, 0, 3, 3);
    box.SetBackColor(0x0000FF00u);
    EXPECT_EQ(InnerPixel(box, 1, 1), qRgb(0, 255, 0));
}
