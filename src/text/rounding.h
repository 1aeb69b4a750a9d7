#pragma once

// Rounds to the nearest integer, a tie going to the even neighbour (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value);
