/*
 * Converts window measures between twips and pixels; only the pixel direction rounds.
 */
#include "platform/twips.h"

#include "text/rounding.h"

int TwipsToPixels(double twips)
{
    return static_cast<int>(RoundHalfEven(twips / kTwipsPerPixel));
}

double PixelsToTwips(int pixels)
{
    return static_cast<double>(pixels) * kTwipsPerPixel;
}
