#pragma once

#include <QRect>
#include <QSize>

// Form and control places are given in twips; these turn them into pixels (halves to even).
QRect TwipsRect(int left, int top, int width, int height);
QSize TwipsSize(int width, int height);
