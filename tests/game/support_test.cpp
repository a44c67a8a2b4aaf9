// The support test: floor, a cube under the lowest layer, an overhang.
#include <gtest/gtest.h>

#include "game_recorder.h"

namespace {

struct SupportCase {
    const char* what;
    int32_t pieceZ;
    struct Cell {
        int32_t x, y, z;
    } settled[2];
    int32_t settledCount;
    int32_t supported;
};

TEST(IsSupported, LooksOnlyUnderTheLowestLayer) {
    // Shape 21 at x 1, y 1: its lowest layer is the one cube at local
    // (0, 0, 0); its upper layer covers local (0,0) (1,0) (1,1) and overhangs.
    const SupportCase cases[] = {
        {"empty pit, above the floor", 5, {}, 0, 0},
        {"on the floor layer", 9, {}, 0, 1},
        {"cube directly under the lowest cube", 5, {{1, 1, 6}}, 1, 1},
        {"cube under the overhang only", 5, {{2, 1, 5}}, 1, 0},
        {"cube one layer further down", 5, {{1, 1, 7}}, 1, 0},
        {"cube below a column the lowest layer does not use", 5, {{2, 2, 6}}, 1, 0},
        {"overhang and lowest cube both held", 5, {{2, 1, 5}, {1, 1, 6}}, 2, 1},
    };
    for (const SupportCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHost host;
        ScriptedRandom random({21});
        Game g(host, random, 5, 5, 10, 1, Complex);
        ASSERT_EQ(shapeOf(g.piece), 21);
        g.piece.x = 1;
        g.piece.y = 1;
        g.piece.z = c.pieceZ;
        for (int32_t n = 0; n < c.settledCount; ++n) {
            setCell(g, c.settled[n].x, c.settled[n].y, c.settled[n].z);
        }
        const std::vector<int32_t> before = g.cells;
        EXPECT_EQ(g.isSupported(g.piece), c.supported);
        EXPECT_EQ(g.cells, before) << "the test changes nothing";
    }
}

TEST(IsSupported, FloorHoldsWhateverTheCells) {
    RecordingHost host;
    ScriptedRandom random({19});
    Game g(host, random, 5, 5, 6, 1, Simple);
    g.piece.z = 5;
    EXPECT_EQ(g.isSupported(g.piece), 1);
}

}  // namespace
