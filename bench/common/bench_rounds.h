#pragma once

#include <vector>

// How many times a benchmark measures each side: DROPVANE_BENCH_ROUNDS, 3 when unset.
int Rounds();

// The middle of the values (the upper one of the two middles for an even count); 0 for none.
double Median(std::vector<double> values);
