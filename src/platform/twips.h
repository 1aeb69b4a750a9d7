#pragma once

// Window places and sizes are kept in twips (1/1440 inch): 15 twips per pixel at 96 dots per inch.
constexpr int kTwipsPerPixel = 15;

// Twips to whole pixels, a half going to the even neighbour (so 274.5 pixels is 274).
int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);
