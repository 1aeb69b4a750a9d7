#include "text/rounding.h"

#include <cmath>

double RoundHalfEven(double value)
{
    // std::round is independent of the floating-point rounding mode (it always sends halves away from
    // zero); only exact halves need the even neighbour instead. Taking the fraction is exact, and
    // values too large to have one come back unchanged.
    const double away = std::round(value);
    if (std::fabs(value - std::trunc(value)) != 0.5)
        return away;
    return 2.0 * std::round(value / 2.0);
}
