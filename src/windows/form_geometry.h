#pragma once

#include <QRect>
#include <QSize>

// A control's place within its parent in twips (left, top, width, height), as a form lays it out.
struct ControlTwips
{
    int left;
    int top;
    int width;
    int height;
};

// Form and control places are given in twips; these turn them into pixels (halves to even).
QRect TwipsRect(int left, int top, int width, int height);
QRect TwipsRect(const ControlTwips& place);
QSize TwipsSize(int width, int height);
