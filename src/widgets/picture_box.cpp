#include "widgets/picture_box.h"

#include "platform/twips.h"
#include "text/rounding.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <qdrawutil.h>

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
    // The border and the image together cover every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContentsMargins(borderWidth_, borderWidth_, borderWidth_, borderWidth_);
    ResolveColours();
    FitImageToInnerSize();
}

void PictureBox::SetPlaceTwips(int left, int top, int width, int height)
{
    setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void PictureBox::SetBorderWidth(int pixels)
{
    ++revision_;
    borderWidth_ = std::max(0, pixels);
    setContentsMargins(borderWidth_, borderWidth_, borderWidth_, borderWidth_);
    FitImageToInnerSize();
    update();
}

void PictureBox::SetForeColor(ColourValue colour)
{
    ++revision_;
    foreColor_ = colour;
    foreRgb_ = ResolveColour(foreColor_, palette()).rgb();
}

void PictureBox::SetBackColor(ColourValue colour)
{
    ++revision_;
    backColor_ = colour;
    backRgb_ = ResolveColour(backColor_, palette()).rgb();
    ClearToBackground();
}

int PictureBox::InnerWidthPixels() const
{
    return std::max(0, contentsRect().width());
}

int PictureBox::InnerHeightPixels() const
{
    return std::max(0, contentsRect().height());
}

double PictureBox::OuterWidthTwips() const
{
    return PixelsToTwips(width());
}

void PictureBox::SetOuterWidthTwips(double twips)
{
    resize(std::max(0, TwipsToPixels(twips)), height());
}

void PictureBox::ClearToBackground()
{
    FitImageToInnerSize();
    image_.fill(backRgb_);
    ++revision_;
    ScheduleRepaint();
}

void PictureBox::FillBox(double x1, double y1, double x2, double y2)
{
    FitImageToInnerSize();
    const int px1 = ToPixels(x1);
    const int px2 = ToPixels(x2);
    const int py1 = ToPixels(y1);
    const int py2 = ToPixels(y2);
    const int left = std::max(0, std::min(px1, px2));
    const int right = std::min(image_.width() - 1, std::max(px1, px2));
    const int top = std::max(0, std::min(py1, py2));
    const int bottom = std::min(image_.height() - 1, std::max(py1, py2));
    if (left > right || top > bottom)
        return;
    // Straight into the image's rows: no painter to set up for each of the many small boxes.
    for (int y = top; y <= bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + left, row + right + 1, foreRgb_);
    }
    ++revision_;
    ScheduleRepaint();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    repaintPending_ = false;
    QPainter painter(this);
    if (borderWidth_ == 2)
        qDrawWinPanel(&painter, rect(), palette(), true);
    else if (borderWidth_ > 0)
        qDrawShadePanel(&painter, rect(), palette(), true, borderWidth_);
    const QRect inner = contentsRect();
    if (image_.size() != inner.size())
        painter.fillRect(inner, QColor(backRgb_));
    painter.drawImage(inner.topLeft(), image_);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitImageToInnerSize();
    emit Resized();
}

void PictureBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ResolveColours();
}

int PictureBox::ToPixels(double coordinate) const
{
    if (scaleMode_ == ScaleUnit::Twip)
        return TwipsToPixels(coordinate);
    return static_cast<int>(RoundHalfEven(coordinate));
}

void PictureBox::ResolveColours()
{
    ++revision_;
    foreRgb_ = ResolveColour(foreColor_, palette()).rgb();
    backRgb_ = ResolveColour(backColor_, palette()).rgb();
}

void PictureBox::FitImageToInnerSize()
{
    const QSize inner(InnerWidthPixels(), InnerHeightPixels());
    if (image_.size() == inner)
        return;
    // What was drawn stays where it was; newly uncovered parts show the background.
    QImage resized(inner, QImage::Format_RGB32);
    resized.fill(backRgb_);
    if (!image_.isNull() && !resized.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, image_);
    }
    image_ = std::move(resized);
    ++revision_;
    ScheduleRepaint();
}

void PictureBox::ScheduleRepaint()
{
    // One pending update is enough: the next paint shows the image as it is then.
    if (repaintPending_)
        return;
    repaintPending_ = true;
    update();
}
