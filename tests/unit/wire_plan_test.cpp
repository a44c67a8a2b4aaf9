// Which faces the wire can split into lines of their own, and which it must
// leave to the renderer's own outline: the counts it cannot be sure of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/cube.h"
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

// A face's edges in its outline's order, the last corner to the first
// first, each as long as its longer window extent.
std::vector<double> edgeLengths(const float corners[4][3], const WindowProjection& window) {
    double x[4], y[4];
    for (int c = 0; c < 4; c++) EXPECT_TRUE(window.toWindow(corners[c], x[c], y[c]));
    std::vector<double> lengths;
    for (int e = 0; e < 4; e++) {
        const int from = (e + 3) % 4;
        lengths.push_back(std::max(std::fabs(x[e] - x[from]), std::fabs(y[e] - y[from])));
    }
    return lengths;
}

// Within the plan's margin of a whole number of pixels.
bool nearWholePixels(double length) { return std::fabs(length - std::nearbyint(length)) < 1e-3; }

// In perspective a face's opposite edges differ in length, so the third edge
// alone can be a whole number of pixels long; its count decides where the
// fourth edge's stipple starts, so the face is left whole all the same. For
// each face, the view is scaled about the window's centre until its third
// edge is whole.
TEST(WirePlan, AFaceWhoseThirdEdgeAloneIsInDoubtIsLeftWhole) {
    WindowProjection view = obliqueView(0.0503, 0.0504, 0);
    view.matrix[3] = 0.021;  // w grows with x and y: a perspective
    view.matrix[7] = 0.034;
    const Box box{0, 0, 0, 1, 1, 1};
    for (int f = 0; f < CubeFaceCount; f++) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        float corners[4][3];
        cubeFaceCorners(box, static_cast<CubeFace>(f), corners);
        const double third = edgeLengths(corners, view)[2];
        WindowProjection scaled = view;
        for (int column = 0; column < 4; column++) {
            scaled.matrix[column * 4] *= std::nearbyint(third) / third;
            scaled.matrix[column * 4 + 1] *= std::nearbyint(third) / third;
        }
        const std::vector<double> lengths = edgeLengths(corners, scaled);
        ASSERT_TRUE(nearWholePixels(lengths[2])) << lengths[2];
        ASSERT_FALSE(nearWholePixels(lengths[0]) || nearWholePixels(lengths[1]))
            << lengths[0] << ", " << lengths[1] << ": the case needs the third edge alone whole";
        WirePlan plan;
        planWire(oneCube(), unitCells(), scaled, plan);
        const std::vector<float> face(&corners[0][0], &corners[0][0] + 12);
        const bool leftWhole = std::search(plan.wholeFaces.begin(), plan.wholeFaces.end(),
                                           face.begin(), face.end()) != plan.wholeFaces.end();
        EXPECT_TRUE(leftWhole) << "edges " << lengths[0] << ", " << lengths[1] << ", "
                               << lengths[2] << ", " << lengths[3] << " pixels long";
    }
}

}  // namespace
