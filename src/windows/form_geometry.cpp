#include "windows/form_geometry.h"

#include "platform/twips.h"

QRect TwipsRect(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

QRect TwipsRect(const ControlTwips& place)
{
    return TwipsRect(place.left, place.top, place.width, place.height);
}

QSize TwipsSize(int width, int height)
{
    return {TwipsToPixels(width), TwipsToPixels(height)};
}
