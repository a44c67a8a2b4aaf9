// The rules' own generator of random numbers: its sequence for a seed is fixed
// by this code alone, on every machine and with every C library, so a seed
// and the keys of a game decide its pieces. Stored replays depend on the
// sequence: a change to it breaks every one of them.
#pragma once
#include <cstdint>

#include "game/random_source.h"

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint32_t seed = 1) { reseed(seed); }
    // Starts the sequence of this seed again.
    void reseed(uint32_t seed);
    // The next number, 0 to 2^31 - 1.
    int32_t next() override;

private:
    uint64_t state = 0;
};
