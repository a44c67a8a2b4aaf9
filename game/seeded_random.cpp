// The rules' generator: a permuted congruential generator (PCG-XSH-RR) with a
// 64-bit state, whose 32-bit output is halved to the non-negative range.
#include "game/seeded_random.h"

namespace {

constexpr uint64_t multiplier = 6364136223846793005ULL;
constexpr uint64_t increment = 1442695040888963407ULL;

}  // namespace

// The seed goes in after one step, so seeds that differ in a low bit alone
// still start far apart.
void SeededRandom::reseed(uint32_t seed) {
    state = 0;
    next();
    state += seed;
    next();
}

int32_t SeededRandom::next() {
    const uint64_t old = state;
    state = old * multiplier + increment;
    const uint32_t xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const uint32_t rotation = static_cast<uint32_t>(old >> 59);
    const uint32_t value = (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
    return static_cast<int32_t>(value >> 1);
}
