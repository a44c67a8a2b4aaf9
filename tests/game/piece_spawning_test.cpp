// Spawning: the block sets, the fit test, the start position, the generator.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/seeded_random.h"
#include "game_recorder.h"

namespace {

std::set<int32_t> range(int32_t first, int32_t last) {
    std::set<int32_t> s;
    for (int32_t n = first; n <= last; ++n) s.insert(n);
    return s;
}

// Spawns many pieces from a source that offers every shape number in turn,
// checks each start position, and returns the shapes that came.
std::set<int32_t> spawnedShapes(int32_t width, int32_t height, int32_t depth, int32_t blockSet) {
    RecordingHost host;
    ScriptedRandom random(ScriptedRandom::allShapes());
    Game g(host, random, width, height, depth, 1, blockSet);
    std::set<int32_t> seen;
    for (int32_t n = 0; n < 200; ++n) {
        g.dropping = 1;
        g.spawnPiece();
        seen.insert(shapeOf(g.piece));
        EXPECT_EQ(g.dropping, 0);
        EXPECT_EQ(g.piece.x, 0);
        EXPECT_EQ(g.piece.y, 0);
        EXPECT_EQ(g.piece.z, g.piece.sizeZ - 1) << "highest layer in layer 0";
    }
    return seen;
}

TEST(SpawnPiece, EverySetDrawsItsOwnShapes) {
    const struct {
        int32_t blockSet;
        std::set<int32_t> shapes;
    } cases[] = {
        {Flat, range(0, 8)},      {Simple, range(0, 20)}, {Complex, range(21, 34)},
        {0, range(0, 8)},         {4, range(0, 8)},       {-3, range(0, 8)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spawnedShapes(5, 5, 5, c.blockSet), c.shapes) << "block set " << c.blockSet;
    }
}

TEST(SpawnPiece, ShapeLongerThanThePitsSmallestSizeIsRefused) {
    // Width 3: shape 3 (a bar of four) and 16..19 (extent 4 or 5) never come,
    // although the pit is 7 cells along x and a bar would lie there turned.
    std::set<int32_t> expected = range(0, 20);
    for (int32_t s : {3, 16, 17, 18, 19}) expected.erase(s);
    EXPECT_EQ(spawnedShapes(3, 7, 11, Simple), expected);
}

TEST(SpawnPiece, RefusedShapeIsDrawnAgainWithoutReseeding) {
    RecordingHost host;
    ScriptedRandom random({3, 40, 2});  // 40 % 35 is shape 5
    Game g(host, random, 3, 7, 11, 1, Simple);
    EXPECT_EQ(shapeOf(g.piece), 5);
    EXPECT_EQ(random.draws, 2);
    g.spawnPiece();
    EXPECT_EQ(shapeOf(g.piece), 2);
}

TEST(SpawnPiece, DrawsOutsideTheSetAreDrawnAgain) {
    RecordingHost host;
    ScriptedRandom random({8, 20, 0, 21});
    Game g(host, random, 5, 5, 10, 1, Complex);
    EXPECT_EQ(shapeOf(g.piece), 21);
    EXPECT_EQ(random.draws, 4);
}

TEST(SpawnPiece, SetWithNoFittingShapeGetsASingleCube) {
    // Every Complex shape is two layers tall: a pit one layer deep holds none.
    // The draw would never end; the single cube stands in.
    RecordingHost host;
    ScriptedRandom random({21});
    Game g(host, random, 5, 5, 1, 1, Complex);
    EXPECT_EQ(shapeOf(g.piece), 0);
    EXPECT_EQ(g.piece.z, 0);
    g.spawnPiece();
    EXPECT_EQ(shapeOf(g.piece), 0);
}

TEST(SpawnPiece, DrawsFromTheGeneratorWithoutReseedingIt) {
    // Seeding from the clock at every spawn would give every piece of the
    // same second the same shape. The spawned shapes must be exactly what
    // the generator's sequence from one seed gives.
    SeededRandom draws(1234);
    std::vector<int32_t> expected;
    while (expected.size() < 30) {
        int32_t s = draws.next() % 35;
        if (s <= 8) expected.push_back(s);
    }
    RecordingHost host;
    SeededRandom random(1234);
    Game g(host, random, 5, 5, 10, 1, Flat);
    std::vector<int32_t> spawned{shapeOf(g.piece)};
    while (spawned.size() < expected.size()) {
        g.spawnPiece();
        spawned.push_back(shapeOf(g.piece));
    }
    EXPECT_EQ(spawned, expected);
}

}  // namespace
