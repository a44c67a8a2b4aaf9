// The Game's construction and restart, the pit's geometry, the fall intervals.
#include <gtest/gtest.h>

#include "game/quiet_host.h"
#include "game/seeded_random.h"
#include "game_recorder.h"

namespace {

// The script begins with 0, so the constructor's own spawn takes shape 0. Construction compiles
// the grid once but leaves inProgress at 0; a restart through startNewGame sets it to 1.
TEST(Game, StartUpGame) {
    RecordingHost host;
    ScriptedRandom random(ScriptedRandom::allShapes());
    Game g(host, random, 3, 3, 11, 9, Flat);
    EXPECT_EQ(g.width(), 3);
    EXPECT_EQ(g.height(), 3);
    EXPECT_EQ(g.depth(), 11);
    EXPECT_EQ(g.fallInterval, 200u);
    EXPECT_EQ(g.blockSet, Flat);
    EXPECT_EQ(g.level, 9);
    EXPECT_EQ(g.levelProgress, 0);
    EXPECT_EQ(g.inProgress, 0);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.dropping, 0);
    EXPECT_EQ(g.fallElapsed, 0u);
    EXPECT_EQ(g.cells, std::vector<int32_t>(99, 0));
    EXPECT_EQ(shapeOf(g.piece), 0);
    ASSERT_EQ(host.gridCompiles.size(), 1u);
    EXPECT_EQ(host.gridCompiles[0].pitDepth, 11);
    EXPECT_TRUE(host.logLines.empty()) << "only a new game from the menu is logged";
}

// The x size is 5 divided by the pit's height and the y size 5 divided by its width, because x
// runs along the height. A pit 4 wide and 6 high gives 5/6 in x and 5/4 = 1.25 in y.
TEST(Game, CellSizesAreSinglePrecisionQuotients) {
    const struct {
        int32_t width, height, depth;
        float x, y, z;
    } cases[] = {
        {3, 3, 11, 1.6666666f, 1.6666666f, 10.0f / 11.0f},
        {4, 6, 12, 5.0f / 6.0f, 1.25f, 10.0f / 12.0f},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        ScriptedRandom random({0});
        Game g(host, random, c.width, c.height, c.depth, 0, Flat);
        EXPECT_EQ(g.pit.pitWidth, c.width);
        EXPECT_EQ(g.pit.pitHeight, c.height);
        EXPECT_EQ(g.pit.pitDepth, c.depth);
        EXPECT_FLOAT_EQ(g.pit.cellSizeX, c.x);
        EXPECT_FLOAT_EQ(g.pit.cellSizeY, c.y);
        EXPECT_FLOAT_EQ(g.pit.cellSizeZ, c.z);
        // EXPECT_FLOAT_EQ allows a few units in the last place; these two demand the exact float
        // that the double quotient rounds to.
        EXPECT_EQ(g.pit.cellSizeX, static_cast<float>(5.0 / c.height));
        EXPECT_EQ(g.pit.cellSizeZ, static_cast<float>(10.0 / c.depth));
    }
}

// The index is x + y * height + z * height * width. Here a step in y is 6 and a layer is 24, so
// the far corner (5, 3, 8) is 5 + 18 + 192 = 215, the last of 216 cells.
TEST(PitGeometry, CellIndexRunsXThenYThenLayer) {
    RecordingHost host;
    ScriptedRandom random({0});
    Game g(host, random, 4, 6, 9, 0, Flat);  // 4 along y, 6 along x
    EXPECT_EQ(g.pit.cellIndex(0, 0, 0), 0);
    EXPECT_EQ(g.pit.cellIndex(1, 0, 0), 1);
    EXPECT_EQ(g.pit.cellIndex(0, 1, 0), 6);
    EXPECT_EQ(g.pit.cellIndex(0, 0, 1), 24);
    EXPECT_EQ(g.pit.cellIndex(5, 3, 8), static_cast<int32_t>(g.cells.size()) - 1);
}

TEST(Game, SizesThatCannotMakeAPitAreBroughtIntoRange) {
    const struct {
        int32_t asked, taken;
    } sizes[] = {{-7, 1}, {0, 1}, {1, 1}, {18, 18}, {64, 64}, {65, 64}, {2000000000, 64}};
    for (const auto& s : sizes) {
        EXPECT_EQ(clampPitSize(s.asked), s.taken) << s.asked;
    }
    RecordingHost host;
    // The source can only give 21, so a spawn that drew again until a shape fitted would reach the
    // draw limit and throw.
    ScriptedRandom random({21});
    Game g(host, random, 0, -4, 1000000, 1, Complex);
    EXPECT_EQ(g.width(), 1);
    EXPECT_EQ(g.height(), 1);
    EXPECT_EQ(g.depth(), maxPitSize);
    EXPECT_EQ(g.pit.pitWidth, 1);
    EXPECT_EQ(g.cells.size(), static_cast<size_t>(maxPitSize));
    EXPECT_EQ(host.gridCompiles.back().pitDepth, maxPitSize);
    // No Complex shape fits a pit one cell across: the single cube stands in.
    EXPECT_EQ(shapeOf(g.piece), 0);
}

// Level 0 is not the slowest: its 1000 ms are shorter than the intervals of levels 1 to 5. The
// levels just outside the range, -1 and 10, get the same 1000 ms.
TEST(Game, FallIntervalOfEachLevel) {
    const struct {
        int32_t level;
        uint32_t interval;
    } cases[] = {{0, 1000}, {1, 1800}, {2, 1600}, {3, 1350}, {4, 1200}, {5, 1050},
                 {6, 900},  {7, 600},  {8, 400},  {9, 200},  {10, 1000}, {-1, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(fallIntervalForLevel(c.level), c.interval) << "level " << c.level;
    }
}

TEST(Game, NewGameStartsAfreshAndIsLogged) {
    RecordingHost host;
    ScriptedRandom random(ScriptedRandom::allShapes());
    Game g(host, random, 3, 3, 11, 9, Flat);
    // The old game is made to differ from a fresh one, so that a forgotten reset shows. The two
    // switches get opposite values, so a restart that set both alike would change one.
    g.soundOn = 1;
    g.guideOn = 0;
    setCell(g, 1, 1, 10);
    g.score = 480;
    g.levelProgress = 77;
    g.dropping = 1;
    g.fallElapsed = 123;

    startNewGame(g, 5, 4, 11, 3, Simple);
    EXPECT_EQ(host.newGames, 1);
    EXPECT_EQ(g.width(), 5);
    EXPECT_EQ(g.height(), 4);
    EXPECT_EQ(g.depth(), 11);
    EXPECT_EQ(g.cells, std::vector<int32_t>(5 * 4 * 11, 0));
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.level, 3);
    EXPECT_EQ(g.levelProgress, 0);
    EXPECT_EQ(g.fallInterval, 1350u);
    EXPECT_EQ(g.blockSet, Simple);
    EXPECT_EQ(g.dropping, 0);
    EXPECT_EQ(g.fallElapsed, 0u);
    EXPECT_EQ(g.inProgress, 1);
    EXPECT_EQ(g.soundOn, 1) << "the player's switches survive a restart";
    EXPECT_EQ(g.guideOn, 0);
    EXPECT_EQ(g.piece.x, 0);
    EXPECT_EQ(g.piece.z, g.piece.sizeZ - 1);
    // One compile comes from the constructor and one from the restart, which has to rebuild the
    // grid for the new pit size.
    EXPECT_EQ(host.gridCompiles.size(), 2u);
    EXPECT_EQ(host.gridCompiles.back().pitWidth, 5);
    ASSERT_EQ(host.logLines.size(), 1u);
    EXPECT_EQ(host.logLines[0], "Starting new Game H:5 W:4 D:11 L:3\n");
}

// The program seeds the pieces' generator when it hears of the new game, so
// the restart's first piece must be drawn after that.
TEST(Game, NewGameDrawsItsFirstPieceAfterTheHostHeardOfIt) {
    struct SeedingHost : RecordingHost {
        SeededRandom* random = nullptr;
        void newGameStarting(std::optional<uint32_t>) override { random->reseed(99); }
    };
    // A first piece drawn too early could match the expected shape by chance for one start seed,
    // but hardly for all five.
    for (int32_t n = 0; n < 5; ++n) {
        SeedingHost host;
        SeededRandom random(static_cast<uint32_t>(n));
        // Set before the Game is built, because newGameStarting dereferences it.
        host.random = &random;
        Game g(host, random, 5, 5, 10, 1, Simple);
        startNewGame(g, 5, 5, 10, 1, Simple);
        QuietHost quiet;
        SeededRandom fresh(99);
        // The reference draws its first piece straight from seed 99. Its pit and block set must
        // equal the restart's for the two draws to be comparable.
        Game expected(quiet, fresh, 5, 5, 10, 1, Simple);
        EXPECT_EQ(shapeOf(g.piece), shapeOf(expected.piece)) << "start seed " << n;
    }
}

}  // namespace
