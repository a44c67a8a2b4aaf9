// The rules' generator: its sequence is pinned, because every stored replay
// depends on it. A change to it must fail here first.
#include <gtest/gtest.h>

#include <vector>

#include "game/seeded_random.h"

namespace {

std::vector<int32_t> firstValues(SeededRandom& random, size_t count) {
    std::vector<int32_t> values;
    for (size_t i = 0; i < count; ++i) values.push_back(random.next());
    return values;
}

TEST(SeededRandom, FirstValuesOfTwoSeedsArePinned) {
    // Worked out apart from this code, from the generator's definition.
    const struct {
        uint32_t seed;
        std::vector<int32_t> values;
    } cases[] = {
        {1u, {706385599, 895549723, 62156454, 984286497, 540207657, 1289318704, 1051845874,
              609062555}},
        {3735928559u, {1641547365, 1944463955, 275347629, 1262973806, 1760116989, 201089599,
                       1330466877, 679259553}},
    };
    for (const auto& c : cases) {
        SeededRandom random(c.seed);
        EXPECT_EQ(firstValues(random, c.values.size()), c.values) << "seed " << c.seed;
    }
}

TEST(SeededRandom, ReseedingStartsTheSequenceAgain) {
    SeededRandom random(42);
    const std::vector<int32_t> first = firstValues(random, 5);
    random.reseed(42);
    EXPECT_EQ(firstValues(random, 5), first);
}

}  // namespace
