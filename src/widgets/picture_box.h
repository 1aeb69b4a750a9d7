#pragma once

#include "widgets/colour_value.h"

#include <QImage>
#include <QWidget>

// A picture box: a surface with a border that is drawn on in filled boxes. What is drawn is kept in an
// image of the inner area, so a repaint by the window system (after being covered, or an explicit
// repaint) shows the drawing again rather than the plain background.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    enum class ScaleUnit
    {
        Twip,
        Pixel
    };

    explicit PictureBox(QWidget* parent = nullptr);

    // Place and size in twips within the parent, converted to whole pixels.
    void SetPlaceTwips(int left, int top, int width, int height);

    // The width of the sunken 3D border on each side, in pixels; 2 by default, 0 for none.
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int pixels);

    // The colour that FillBox paints in.
    ColourValue ForeColor() const { return foreColor_; }
    void SetForeColor(ColourValue colour);
    // Changing the background colour clears what was drawn to the new colour.
    ColourValue BackColor() const { return backColor_; }
    void SetBackColor(ColourValue colour);

    // The coordinate unit of FillBox: twips by default.
    ScaleUnit ScaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleUnit unit) { scaleMode_ = unit; }

    int InnerWidthPixels() const;
    int InnerHeightPixels() const;
    double OuterWidthTwips() const;
    // Sets the outer width (border included); the height stays.
    void SetOuterWidthTwips(double twips);

    void ClearToBackground();
    // Paints a filled box in the drawing colour whose opposite corners are the given points, both included.
    void FillBox(double x1, double y1, double x2, double y2);

    // What is drawn on the inner area.
    const QImage& Drawing() const { return image_; }
    // Counts the changes to what the box shows and to its drawing colours: a drawing made at one
    // revision is still on the box, exactly, while the revision stays the same.
    quint64 Revision() const { return revision_; }

signals:
    // The box changed size (its owner may fit a drawing to it).
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int ToPixels(double coordinate) const;
    void ResolveColours();
    void FitImageToInnerSize();
    void ScheduleRepaint();

    int borderWidth_ = 2;
    ColourValue foreColor_ = 0x00000000u;
    ColourValue backColor_ = kButtonFaceColour;
    QRgb foreRgb_ = 0;
    QRgb backRgb_ = 0;
    ScaleUnit scaleMode_ = ScaleUnit::Twip;
    QImage image_;
    bool repaintPending_ = false;
    quint64 revision_ = 0;
};
