#pragma once

#include <QString>
#include <QtGlobal>

// The texts an upload shows after every block, built at a fraction of the cost of joining QStrings
// (one allocation each): the upload writes them thousands of times a second.

// The integer part of 100 × sent ÷ size, exact for every pair of 64-bit counts; 0 when size is not
// positive.
qint64 PercentOf(qint64 sent, qint64 size);

// "<sent> of <size> Bytes (<percent>%)", each number in decimal without leading blanks.
QString BytesNowText(qint64 sent, qint64 size, qint64 percent);

// "File <number> of <count> (<percent>%)": the status window's caption while it is minimised.
QString FileCaptionText(qint64 number, qint64 count, qint64 percent);
