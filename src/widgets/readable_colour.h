#pragma once

#include <QColor>
#include <QPalette>

// Text colours that stay readable in a light and a dark desktop alike. The measure is the WCAG one: the
// relative luminance of each colour, and their contrast ratio (1:1 to 21:1); text wants 4.5:1 at least.

inline constexpr double kReadableContrast = 4.5;

double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& first, const QColor& second);

// The preferred colour when it keeps the readable contrast against the background; else the fallback
// (a colour of the palette) when that one does; else black or white, whichever stands out more.
QColor ReadableText(const QColor& preferred, const QColor& background, const QColor& fallback);

// The windows' blue text (values, links) on a background: blue where it reads, else the palette's link
// colour, else black or white.
QColor ReadableBlue(const QColor& background, const QPalette& palette);

// A dark palette as dark desktops give one to the Fusion style: light text on dark grey, a blue
// highlight and a light blue link colour.
QPalette DarkPalette();
