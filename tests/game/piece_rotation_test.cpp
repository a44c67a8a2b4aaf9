// Quarter turns: the six codes, turns undone by their inverse, and the clamp.
#include <gtest/gtest.h>

#include <tuple>

#include "game/piece.h"
#include "game/shape_catalogue.h"

namespace {

PitGeometry makePit(int32_t height, int32_t width, int32_t depth) {
    PitGeometry pit;
    pit.pitHeight = height;
    pit.pitWidth = width;
    pit.pitDepth = depth;
    return pit;
}

Piece buildShape(int32_t s, const PitGeometry& pit) {
    Piece p;
    p.buildPiece(ShapeCatalogue::shapes[s].moves, ShapeCatalogue::shapes[s].moveCount, pit);
    return p;
}

std::tuple<int32_t, int32_t, int32_t> asTuple(Point3 p) {
    return std::make_tuple(p.x, p.y, p.z);
}

TEST(RotatePoint, EachCodeTurnsAsItsTableSays) {
    const struct {
        int32_t code;
        Point3 turned;  // of the point (1, 2, 3)
    } cases[] = {
        {0, {1, -3, 2}}, {1, {1, 3, -2}}, {2, {3, 2, -1}},
        {3, {-3, 2, 1}}, {4, {-2, 1, 3}}, {5, {2, -1, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asTuple(rotatePoint(c.code, 1, 2, 3)), asTuple(c.turned)) << "code " << c.code;
    }
}

TEST(RotatePoint, EvenAndOddCodesUndoEachOther) {
    for (int32_t code = 0; code < 6; ++code) {
        const int32_t inverse = code ^ 1;
        Point3 p = rotatePoint(code, 1, -2, 4);
        Point3 back = rotatePoint(inverse, p.x, p.y, p.z);
        EXPECT_EQ(asTuple(back), std::make_tuple(1, -2, 4)) << "code " << code;
    }
}

TEST(RotatePiece, TurnThenInverseRestoresEveryShape) {
    const PitGeometry pit = makePit(7, 7, 18);
    for (int32_t s = 0; s < ShapeCatalogue::shapeCount; ++s) {
        for (int32_t code = 0; code < 6; ++code) {
            SCOPED_TRACE(::testing::Message() << "shape " << s << " code " << code);
            Piece p = buildShape(s, pit);
            p.z = 8;
            const Piece before = p;
            p.rotatePiece(code, pit);
            EXPECT_EQ(std::make_tuple(p.minX, p.minY, p.minZ), std::make_tuple(0, 0, 0));
            // A turn about an axis swaps the other two extents.
            const int32_t axis = code / 2;
            const int32_t sx = axis == 2 ? before.sizeY : axis == 1 ? before.sizeZ : before.sizeX;
            const int32_t sy = axis == 2 ? before.sizeX : axis == 0 ? before.sizeZ : before.sizeY;
            const int32_t sz = axis == 0 ? before.sizeY : axis == 1 ? before.sizeX : before.sizeZ;
            EXPECT_EQ(std::make_tuple(p.sizeX, p.sizeY, p.sizeZ), std::make_tuple(sx, sy, sz));

            p.rotatePiece(code ^ 1, pit);
            for (int32_t v = 0; v < 125; ++v) {
                ASSERT_EQ(p.voxels[v], before.voxels[v]) << "voxel " << v;
            }
            EXPECT_EQ(std::make_tuple(p.sizeX, p.sizeY, p.sizeZ),
                      std::make_tuple(before.sizeX, before.sizeY, before.sizeZ));
            EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), std::make_tuple(0, 0, 8));
            EXPECT_EQ(p.moveCount, before.moveCount);
        }
    }
}

TEST(RotatePiece, CounterClockwiseTurnOfAnL) {
    // Shape 16: four along x with a cube up at the far end. Code 4 takes +x
    // to +y: the long arm stands along y and the hook points to -x.
    const PitGeometry pit = makePit(7, 7, 18);
    Piece p = buildShape(16, pit);
    p.rotatePiece(4, pit);
    int32_t expected[125] = {};
    for (int32_t j = 0; j < 4; ++j) expected[Piece::voxelIndex(1, j, 0)] = 1;
    expected[Piece::voxelIndex(0, 3, 0)] = 1;
    for (int32_t v = 0; v < 125; ++v) {
        EXPECT_EQ(p.voxels[v], expected[v]) << "voxel " << v;
    }
    EXPECT_EQ(std::make_tuple(p.sizeX, p.sizeY, p.sizeZ), std::make_tuple(2, 4, 1));
}

TEST(RotatePiece, BarStoodUprightIsPushedBelowTheTop) {
    // Shape 3, a bar of four along y in the top layer, turned about x: it
    // becomes four layers tall and its highest layer lands in layer 1.
    const PitGeometry pit = makePit(5, 5, 12);
    for (int32_t code : {0, 1}) {
        Piece p = buildShape(3, pit);
        ASSERT_EQ(p.z, 0);
        p.rotatePiece(code, pit);
        EXPECT_EQ(std::make_tuple(p.sizeX, p.sizeY, p.sizeZ), std::make_tuple(1, 1, 4))
            << "code " << code;
        EXPECT_EQ(p.z, 4) << "code " << code;
    }
}

TEST(RotatePiece, LongerExtentIsPulledBackFromTheFarWall) {
    // The bar turned about z lies along x; at x 3 in a pit 5 cells along x it
    // would reach x 6, so it is pulled back to x = 5 - 4.
    const PitGeometry pit = makePit(5, 5, 12);
    for (int32_t code : {4, 5}) {
        Piece p = buildShape(3, pit);
        p.x = 3;
        p.y = 1;
        p.z = 6;
        p.rotatePiece(code, pit);
        EXPECT_EQ(std::make_tuple(p.sizeX, p.sizeY, p.sizeZ), std::make_tuple(4, 1, 1));
        EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), std::make_tuple(1, 1, 6)) << "code " << code;
    }
}

}  // namespace
