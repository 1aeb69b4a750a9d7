#include "common/bench_rounds.h"

#include <QtGlobal>
#include <algorithm>

int Rounds()
{
    const int rounds = qEnvironmentVariableIntValue("DROPVANE_BENCH_ROUNDS");
    return rounds > 0 ? rounds : 3;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
