// Where the rules' random numbers come from.
#pragma once
#include <cstdint>

// The source of random numbers, in rand()'s range (0..RAND_MAX). The program
// gives the standard generator, seeded once at start-up; tests fix a sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int32_t next() = 0;
};

class StdRandom : public RandomSource {
public:
    int32_t next() override;
};
