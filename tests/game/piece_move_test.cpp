// The clamped move that keeps a piece inside the pit.
#include <gtest/gtest.h>

#include "game/piece.h"
#include "game/shape_catalogue.h"

namespace {

// A pit 4 cells along x, 6 along y, 10 layers.
PitGeometry pit4x6x10() {
    PitGeometry pit;
    pit.pitHeight = 4;
    pit.pitWidth = 6;
    pit.pitDepth = 10;
    return pit;
}

Piece buildShape(int32_t s, const PitGeometry& pit) {
    Piece p;
    p.buildPiece(ShapeCatalogue::shapes[s].moves, ShapeCatalogue::shapes[s].moveCount, pit);
    return p;
}

struct MoveCase {
    const char* what;
    int32_t startX, startY, startZ;
    int32_t dx, dy, dz;
    int32_t x, y, z;
};

TEST(MovePiece, ClampsAtTheWalls) {
    // Shape 4 is 3 x 2 x 1: in a pit 4 by 6 its x runs 0..1 and its y 0..4.
    const MoveCase cases[] = {
        {"left at x = 0 stays", 0, 2, 5, -1, 0, 0, 0, 2, 5},
        {"down at y = 0 stays", 1, 0, 5, 0, -1, 0, 1, 0, 5},
        {"right against the far x wall stays", 1, 2, 5, 1, 0, 0, 1, 2, 5},
        {"up against the far y wall stays", 1, 4, 5, 0, 1, 0, 1, 4, 5},
        {"a free move is taken", 0, 2, 5, 1, 1, 1, 1, 3, 6},
        {"a long jump stops at the wall", 0, 0, 5, 9, 9, 0, 1, 4, 5},
        {"below the floor comes back", 0, 0, 11, 0, 0, 0, 0, 0, 9},
        {"one below the floor is not touched", 0, 0, 10, 0, 0, 0, 0, 0, 10},
    };
    const PitGeometry pit = pit4x6x10();
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        Piece p = buildShape(4, pit);
        p.x = c.startX;
        p.y = c.startY;
        p.z = c.startZ;
        p.movePiece(c.dx, c.dy, c.dz, pit);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.z, c.z);
    }
}

TEST(MovePiece, TallPieceNearTheOpeningIsPushedOneLayerPastTheTop) {
    // A column of three cubes along local z. Its highest layer is z - 2; at
    // z 0 or 1 it would stick out of the opening, and the clamp sets z to 3,
    // one layer lower than needed, so its top is in layer 1.
    const PitGeometry pit = pit4x6x10();
    const int32_t column[] = {5, 5};
    const struct {
        int32_t startZ, z;
    } cases[] = {{0, 3}, {1, 3}, {2, 2}, {3, 3}};
    for (const auto& c : cases) {
        Piece p;
        p.buildPiece(column, 2, pit);
        ASSERT_EQ(p.sizeZ, 3);
        p.z = c.startZ;
        p.movePiece(0, 0, 0, pit);
        EXPECT_EQ(p.z, c.z) << "from z " << c.startZ;
    }
}

}  // namespace
