// The 35 shapes, built from their walks, against the table of cubes they make.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "game/piece.h"
#include "game/shape_catalogue.h"
#include "game_recorder.h"

namespace {

// One filled cell in the piece's own 5 x 5 x 5 box, so each coordinate runs from 0 to 4 and says
// nothing of where the piece stands in the pit.
struct Cube {
    int32_t x, y, z;
};

// What one catalogue entry must build into. A row is matched to its shape by position alone, so
// the rows have to stay in the catalogue's order.
struct ShapeRow {
    // Steps in the walk, including refused ones and ones that revisit a cube. It can't be derived
    // from the cubes: row 14 has 4 moves but 3 cubes, row 19 has 4 moves and 5 cubes.
    int32_t moveCount;
    int32_t sizeX, sizeY, sizeZ;
    // The order within a row is free, because the test compares sets of voxel indices.
    std::vector<Cube> cubes;
};

// Worked out by hand from the walks, including the refused steps.
const ShapeRow expectedShapes[ShapeCatalogue::shapeCount] = {
    {0, 1, 1, 1, {{0, 0, 0}}},
    {1, 1, 2, 1, {{0, 0, 0}, {0, 1, 0}}},
    {2, 1, 3, 1, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}},
    {3, 1, 4, 1, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}},
    {4, 3, 2, 1, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}}},
    {3, 2, 2, 1, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}},
    {3, 3, 2, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}},
    {4, 3, 2, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}}},
    {3, 2, 2, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
    {4, 3, 3, 1, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}}},
    {6, 3, 2, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}},
    {4, 3, 3, 1, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}}},
    {5, 3, 3, 1, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {2, 1, 0}}},
    {5, 3, 3, 1, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 1, 0}, {2, 1, 0}}},
    {4, 3, 1, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
    {4, 2, 1, 1, {{0, 0, 0}, {1, 0, 0}}},
    {4, 4, 2, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}}},
    {4, 4, 2, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}},
    {5, 4, 2, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 0, 0}}},
    {4, 5, 1, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}},
    {5, 2, 2, 2, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
    {3, 2, 2, 2, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}}},
    {3, 1, 1, 2, {{0, 0, 0}, {0, 0, 1}}},
    {6, 2, 1, 2, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}},
    {4, 2, 2, 2, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}}},
    {4, 2, 3, 2, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {1, 2, 1}}},
    {4, 3, 2, 2, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {2, 1, 1}}},
    {6, 3, 3, 2, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {2, 1, 1}}},
    {5, 3, 2, 2, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}}},
    {4, 3, 2, 2, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}}},
    {4, 3, 1, 2, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}}},
    {4, 2, 3, 2, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 2, 1}}},
    {5, 3, 2, 2, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {2, 1, 0}}},
    {4, 1, 1, 2, {{0, 0, 0}, {0, 0, 1}}},
    {5, 3, 2, 2, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {2, 0, 1}}},
};

// Larger on each axis than the longest shape, which is 5 cubes, so the pit's walls can't shift a
// freshly built piece and blur what a test checks.
PitGeometry roomyPit() {
    PitGeometry pit;
    pit.pitWidth = 7;
    pit.pitHeight = 7;
    pit.pitDepth = 18;
    return pit;
}

TEST(ShapeCatalogue, EveryShapeBuildsTheCubesOfTheTable) {
    const PitGeometry pit = roomyPit();
    for (int32_t s = 0; s < ShapeCatalogue::shapeCount; ++s) {
        SCOPED_TRACE(::testing::Message() << "shape " << s);
        const ShapeRow& row = expectedShapes[s];
        EXPECT_EQ(ShapeCatalogue::shapes[s].moveCount, row.moveCount);

        Piece p;
        p.buildPiece(ShapeCatalogue::shapes[s].moves, ShapeCatalogue::shapes[s].moveCount, pit);
        EXPECT_EQ(p.moveCount, row.moveCount) << "the moves count, not the cubes";
        EXPECT_EQ(std::make_tuple(p.sizeX, p.sizeY, p.sizeZ),
                  std::make_tuple(row.sizeX, row.sizeY, row.sizeZ));
        // The cubes touch 0 on each axis, which makes a size the highest coordinate plus one: row
        // 9 reaches x 2 and has sizeX 3.
        EXPECT_EQ(std::make_tuple(p.minX, p.minY, p.minZ), std::make_tuple(0, 0, 0));

        // Comparing whole sets catches a missing cube as well as an extra one, and a failure
        // prints the indices of both sides.
        std::set<int32_t> expected;
        for (const Cube& c : row.cubes) expected.insert(Piece::voxelIndex(c.x, c.y, c.z));
        std::set<int32_t> built;
        for (int32_t v = 0; v < 125; ++v) {
            if (p.voxels[v] != 0) built.insert(v);
            // Other tests add the voxels up to count cubes, which works only while a filled cell
            // holds exactly 1.
            EXPECT_TRUE(p.voxels[v] == 0 || p.voxels[v] == 1);
        }
        EXPECT_EQ(built, expected);

        // The build's clamp leaves a one-layer shape at z 0 and pushes a
        // taller one down to z = sizeZ, before a spawn sets its layer.
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.z, p.sizeZ > 1 ? p.sizeZ : 0);
    }
}

// Shapes 9 to 20 are left out because they are mixed: by the table, 9 to 19 have one layer and 20
// has two.
TEST(ShapeCatalogue, BlockSetsSplitByLayers) {
    const PitGeometry pit = roomyPit();
    for (int32_t s = 0; s < ShapeCatalogue::shapeCount; ++s) {
        Piece p;
        p.buildPiece(ShapeCatalogue::shapes[s].moves, ShapeCatalogue::shapes[s].moveCount, pit);
        // Flat (0..8) lies in one layer; Complex (21..34) always has two.
        if (s <= 8) {
            EXPECT_EQ(p.sizeZ, 1) << "shape " << s;
        }
        if (s >= 21) {
            EXPECT_EQ(p.sizeZ, 2) << "shape " << s;
        }
    }
}

// The move count is needed in the pair: shapes 22 and 33 fill the same two cubes and differ only
// in having 3 and 4 moves, as do 6 and 10 with 3 and 6.
TEST(ShapeCatalogue, NoTwoShapesShareVoxelsAndMoveCount) {
    // The other tests tell a spawned shape by these two; shapeOf returns the
    // first match, so a shared pair would name an earlier shape here.
    const PitGeometry pit = roomyPit();
    for (int32_t s = 0; s < ShapeCatalogue::shapeCount; ++s) {
        Piece p;
        p.buildPiece(ShapeCatalogue::shapes[s].moves, ShapeCatalogue::shapes[s].moveCount, pit);
        EXPECT_EQ(shapeOf(p), s);
    }
}

TEST(BuildPiece, CodeOutsideTheSixMovesMarksNothing) {
    const PitGeometry pit = roomyPit();
    // The unknown codes stand before and between the valid ones, so the walk must also hold its
    // place across them. Code 0 adds (0, 1, 0), and 2 must still go on from there to (1, 1, 0).
    const int32_t moves[] = {7, 0, -1, 2};
    Piece p;
    p.buildPiece(moves, 4, pit);
    EXPECT_EQ(p.moveCount, 4);
    std::set<int32_t> built;
    for (int32_t v = 0; v < 125; ++v) {
        if (p.voxels[v] != 0) built.insert(v);
    }
    EXPECT_EQ(built, (std::set<int32_t>{Piece::voxelIndex(0, 0, 0), Piece::voxelIndex(0, 1, 0),
                                        Piece::voxelIndex(1, 1, 0)}));
}

TEST(BuildPiece, RebuildingForgetsTheOldShape) {
    const PitGeometry pit = roomyPit();
    Piece p;
    p.buildPiece(ShapeCatalogue::shapes[19].moves, ShapeCatalogue::shapes[19].moveCount, pit);
    // Shape 19 is 5 long, so x 2 just fits the 7-wide pit. The 0 expected below therefore has to
    // come from the rebuild, not from a clamp at the wall.
    p.x = 2;
    p.buildPiece(ShapeCatalogue::shapes[0].moves, ShapeCatalogue::shapes[0].moveCount, pit);
    // Voxels are 0 or 1, so the sum counts cubes. Leftovers of shape 19 would raise it to as much
    // as 5.
    int32_t set = 0;
    for (int32_t v : p.voxels) set += v;
    EXPECT_EQ(set, 1);
    EXPECT_EQ(p.sizeX, 1);
    EXPECT_EQ(p.x, 0);
}

}  // namespace
