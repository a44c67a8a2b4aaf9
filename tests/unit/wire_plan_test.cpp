// Which faces the wire can split into lines of their own, and which it must
// leave to the renderer's own outline: the counts it cannot be sure of.
#include <gtest/gtest.h>

#include "render/wire_plan.h"

namespace {

// A parallel view of one cube: window x = 320 + 320 (sx x + 0.013 z) and
// y = 240 + 240 (sy y + 0.017 z), so each edge's length in pixels is set by
// the scales alone. `shift` moves the cube across the window.
WindowProjection obliqueView(double sx, double sy, double shift) {
    WindowProjection window{};
    window.matrix[0] = sx;  // x to clip x
    window.matrix[5] = sy;  // y to clip y
    window.matrix[8] = 0.013;
    window.matrix[9] = 0.017;
    window.matrix[10] = 0.01;  // z stays inside the depth range
    window.matrix[12] = shift;
    window.matrix[15] = 1;
    window.viewport[2] = 640;
    window.viewport[3] = 480;
    return window;
}

Piece oneCube() {
    Piece p;
    p.voxels[Piece::voxelIndex(0, 0, 0)] = 1;
    return p;
}

PitGeometry unitCells() {
    PitGeometry pit;
    pit.cellSizeX = pit.cellSizeY = pit.cellSizeZ = 1;
    return pit;
}

TEST(WirePlan, FacesWithDoubtfulCountsAreLeftWhole) {
    const struct {
        const char* name;
        WindowProjection window;
        size_t wholeFaces;
    } cases[] = {
        // 16.1 and 12.1 pixels across, 4.16 and 4.08 deep.
        {"every count clear", obliqueView(0.0503, 0.0504, 0), 0},
        // 0.05 * 320 = 16 pixels exactly: every face with an x edge before
        // its last (the upper, lower, y and y + 1 faces) is in doubt.
        {"x edges of whole pixels", obliqueView(0.05, 0.0504, 0), 4},
        // The upper face's edge at x = 1 lies at clip x 1.0003, outside the
        // view: the four faces with a corner on it (upper, y, y + 1, x + 1).
        {"cut by the view's right border", obliqueView(0.0503, 0.0504, 0.95), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WirePlan plan;
        planWire(oneCube(), unitCells(), c.window, plan);
        EXPECT_EQ(plan.wholeFaces.size(), c.wholeFaces * 12);
        // Twelve edges, each drawn once or twice, from the faces not left whole.
        const size_t lines = plan.firstPixelDark.size() + plan.firstPixelLit.size();
        EXPECT_LE(lines, (6 - c.wholeFaces) * 4);
        if (c.wholeFaces == 0) {
            EXPECT_GE(lines, 12u);
        }
    }
}

}  // namespace
