// Where the rules' random numbers come from.
#pragma once
#include <cstdint>

// A source of random numbers from 0 to 2^31 - 1. The program gives the rules'
// own generator (game/seeded_random.h); tests fix a sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int32_t next() = 0;
};
