// The standard generator as the rules' source of random numbers.
#include "game/random_source.h"

#include <cstdlib>

// Never seeded here: the program seeds once at start-up, because seeding from
// the clock at every draw makes every piece of the same second the same shape.
int32_t StdRandom::next() {
    return std::rand();
}
