// A fixed sequence of random numbers, so every run of the benchmark plays and
// draws the same pieces.
#pragma once
#include "game/random_source.h"

class FixedRandom : public RandomSource {
public:
    explicit FixedRandom(int32_t seed) : value(seed) {}
    int32_t next() override { return value = (value * 1103515245 + 12345) & 0x7fffffff; }

private:
    int32_t value;
};
