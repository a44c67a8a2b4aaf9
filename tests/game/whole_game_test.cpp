// Whole games played with random keys and frame times, checking after every
// frame what must always hold, whatever the player does.
#include <gtest/gtest.h>

#include "game/seeded_random.h"
#include "game_recorder.h"

namespace {

const int32_t playKeys[] = {KeyUp, KeyDown, KeyLeft, KeyRight, 'q', 'a',
                            'w',   's',     'e',     'd',      KeySpace, 'n'};

// What every frame must leave true: settled cubes only as 0 or 1 and never in
// the two layers at the opening, the piece inside the pit across and no
// higher than the top layer.
void checkInvariants(const Game& g) {
    for (int32_t c : g.cells) ASSERT_TRUE(c == 0 || c == 1);
    for (int32_t z = 0; z < 2 && z < g.depth(); ++z) {
        for (int32_t x = 0; x < g.height(); ++x) {
            for (int32_t y = 0; y < g.width(); ++y) ASSERT_EQ(cellAt(g, x, y, z), 0);
        }
    }
    const Piece& p = g.piece;
    ASSERT_GE(p.x, 0);
    ASSERT_GE(p.y, 0);
    ASSERT_LE(p.x + p.sizeX, g.height());
    ASSERT_LE(p.y + p.sizeY, g.width());
    ASSERT_GE(p.z - p.sizeZ + 1, 0);
    ASSERT_LE(p.z, g.depth());
}

TEST(WholeGame, RandomPlayKeepsThePitSound) {
    const struct {
        int32_t width, height, depth, level, blockSet;
    } pits[] = {
        {1, 1, 1, 0, Flat},    {2, 2, 2, 9, Complex}, {3, 3, 3, 5, Simple},
        {3, 3, 11, 9, Flat},   {5, 3, 4, 0, Simple},  {7, 7, 18, 9, Complex},
        {4, 6, 12, 8, Complex}, {1, 5, 8, 9, Complex},
    };
    for (const auto& pit : pits) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(::testing::Message() << pit.width << "x" << pit.height << "x"
                                              << pit.depth << " set " << pit.blockSet
                                              << " seed " << seed);
            RecordingHost host;
            host.rank = seed == 2 ? 0 : -1;
            SeededRandom random(seed);
            SeededRandom player(seed * 7919u);
            Game g(host, random, pit.width, pit.height, pit.depth, pit.level, pit.blockSet);
            g.soundOn = 1;
            g.inProgress = 1;
            KeyTable keys;
            int32_t lastScore = 0;
            for (int32_t frame = 0; frame < 20000 && host.screens.empty(); ++frame) {
                for (int32_t k : playKeys) {
                    keys.down[k] = player.next() % 5 == 0 ? 1 : 0;
                }
                g.handlePlayInput(keys);
                g.advanceFall(static_cast<uint32_t>(player.next() % 120));
                checkInvariants(g);
                if (::testing::Test::HasFatalFailure()) return;
                ASSERT_GE(g.score, lastScore);
                lastScore = g.score;
            }
            if (!host.screens.empty()) {
                EXPECT_EQ(host.screens.size(), 1u);
                EXPECT_EQ(g.inProgress, 0);
            }
        }
    }
}

}  // namespace
