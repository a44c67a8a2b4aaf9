// The pit's wire grid: its segments, the shift it leaves, and one list for
// the program's life however many games are started.
#include <GL/gl.h>

#include <cmath>
#include <string>

#include "gl/gl_window.h"
#include "render/grid.h"

using gltest::FeedbackPrimitive;

namespace {

// Width divides the y side and height the x side, so the two cell sizes look crossed. The pit
// always measures 5 x 5 x 10: for 4 x 6 x 12 a cell is 0.8333 in x, 1.25 in y and 0.8333 in z. No
// count may be zero.
PitGeometry geometry(int32_t width, int32_t height, int32_t depth) {
    PitGeometry pit;
    pit.pitWidth = width;
    pit.pitHeight = height;
    pit.pitDepth = depth;
    pit.cellSizeZ = static_cast<float>(10.0 / depth);
    pit.cellSizeY = static_cast<float>(5.0 / width);
    pit.cellSizeX = static_cast<float>(5.0 / height);
    return pit;
}

struct Segment {
    float a[3], b[3];
};

// The segments a pit's grid must show, in pit-frame coordinates and in the
// order they are drawn: per wall the lines along the depth, then the layer
// boundaries; then the floor.
std::vector<Segment> expectedWalls(const PitGeometry& p) {
    std::vector<Segment> s;
    // The axis names the coordinate that steps (0 for x, 1 for y) while the other keeps its start
    // value. The loop includes n, because n cells have n + 1 boundaries.
    auto depthLines = [&](float x0, float y0, int axis, int n, float step) {
        for (int i = 0; i <= n; i++) {
            float x = axis == 0 ? i * step : x0, y = axis == 1 ? i * step : y0;
            s.push_back({{x, y, 0}, {x, y, 10}});
        }
    };
    auto layerLines = [&](float x0, float y0, float x1, float y1) {
        for (int i = 0; i <= p.pitDepth; i++) {
            float z = i * p.cellSizeZ;
            s.push_back({{x0, y0, z}, {x1, y1, z}});
        }
    };
    // Neighbouring walls each draw their shared corner line, so it is listed twice on purpose. For
    // 3 x 3 x 11 that gives 4 walls x (4 depth lines + 12 layer lines) = 64.
    depthLines(0, 0, 1, p.pitWidth, p.cellSizeY);
    layerLines(0, 0, 0, 5);
    depthLines(5, 0, 1, p.pitWidth, p.cellSizeY);
    layerLines(5, 0, 5, 5);
    depthLines(0, 5, 0, p.pitHeight, p.cellSizeX);
    layerLines(0, 5, 5, 5);
    depthLines(0, 0, 0, p.pitHeight, p.cellSizeX);
    layerLines(0, 0, 5, 0);
    return s;
}

std::vector<Segment> expectedFloor(const PitGeometry& p) {
    std::vector<Segment> s;
    for (int i = 0; i <= p.pitWidth; i++) s.push_back({{0, i * p.cellSizeY, 0}, {5, i * p.cellSizeY, 0}});
    for (int i = 0; i <= p.pitHeight; i++) s.push_back({{i * p.cellSizeX, 0, 0}, {i * p.cellSizeX, 5, 0}});
    return s;
}

// The ends are compared in drawn order, so a segment drawn backwards fails. Only x and y take the
// shift; z is compared as given. The index serves the failure message alone.
void expectSegment(const FeedbackPrimitive& line, const Segment& want, float dx, float dy,
                   size_t index) {
    for (int end = 0; end < 2; end++) {
        const float* w = end == 0 ? want.a : want.b;
        const gltest::FeedbackVertex& v = line.vertices[end];
        EXPECT_NEAR(v.x, w[0] + dx, 1e-4) << "segment " << index << " end " << end;
        EXPECT_NEAR(v.y, w[1] + dy, 1e-4) << "segment " << index << " end " << end;
        EXPECT_NEAR(v.z, w[2], 1e-4) << "segment " << index << " end " << end;
    }
}

struct GridCase {
    int32_t width, height, depth;
    size_t wallSegments, floorSegments;
};

class GridTest : public GLTest, public ::testing::WithParamInterface<GridCase> {};

}  // namespace

TEST_P(GridTest, DrawsEveryWallAndFloorSegmentInThePitFrame) {
    const GridCase c = GetParam();
    PitGeometry pit = geometry(c.width, c.height, c.depth);
    compileGridList(gltest::caches().grid, pit);
    std::vector<FeedbackPrimitive> lines = gltest::captureEye([] { drawGrid(gltest::caches().grid); });
    // This must stop the test on a mismatch, since the loops below index lines by the expected
    // counts.
    ASSERT_EQ(lines.size(), c.wallSegments + c.floorSegments);
    for (const FeedbackPrimitive& line : lines) ASSERT_EQ(line.kind, FeedbackPrimitive::Line);

    // The list shifts everything by (-2.5, -2.5): the pit is centred on the
    // eye's axis, its floor (given at z 10 after a shift of -10) at z 0.
    std::vector<Segment> walls = expectedWalls(pit);
    std::vector<Segment> floor = expectedFloor(pit);
    // Checks the expectation helpers themselves against the counts written out in the case.
    ASSERT_EQ(walls.size(), c.wallSegments);
    ASSERT_EQ(floor.size(), c.floorSegments);
    for (size_t i = 0; i < walls.size(); i++) expectSegment(lines[i], walls[i], -2.5f, -2.5f, i);
    // The floor follows the walls in the list, so for 3 x 3 x 11 its first line is at index 64.
    for (size_t i = 0; i < floor.size(); i++) {
        expectSegment(lines[walls.size() + i], floor[i], -2.5f, -2.5f, walls.size() + i);
    }
}

// Unequal width and height in the second case expose a mix-up of the two, which the square pit
// cannot.
INSTANTIATE_TEST_SUITE_P(Pits, GridTest,
                         ::testing::Values(GridCase{3, 3, 11, 64, 8},  // the start-up pit
                                           GridCase{4, 6, 12, 76, 12}),
                         [](const ::testing::TestParamInfo<GridCase>& info) {
                             const GridCase& c = info.param;
                             return "Pit" + std::to_string(c.width) + "x" +
                                    std::to_string(c.height) + "x" + std::to_string(c.depth);
                         });

TEST_F(GLTest, GridLeavesItsShiftAndTexturingOn) {
    compileGridList(gltest::caches().grid, geometry(3, 3, 11));
    // Turned off after compiling, so that only drawing the grid can turn it on again.
    glDisable(GL_TEXTURE_2D);
    drawGrid(gltest::caches().grid);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // OpenGL matrices are stored by column, so elements 12 to 14 are the x, y and z translation.
    EXPECT_FLOAT_EQ(m[12], -2.5f);
    EXPECT_FLOAT_EQ(m[13], -2.5f);
    EXPECT_FLOAT_EQ(m[14], -10.0f);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(GLTest, ManyNewPitsKeepOneGridList) {
    compileGridList(gltest::caches().grid, geometry(3, 3, 11));
    const uint32_t name = gridListName(gltest::caches().grid);
    ASSERT_NE(name, 0u);
    auto listsAlive = [] {
        int alive = 0;
        for (GLuint n = 1; n < 4000; n++) alive += glIsList(n) ? 1 : 0;
        return alive;
    };
    // Counted once the grid has its list, so a list leaked by a later compile raises the second
    // count.
    const int before = listsAlive();
    // The cycles of 5, 4 and 13 repeat together only after 260 steps, so all 200 sizes differ. The
    // last is 7 x 6 x 10 with 89 segments, which the final count of 88 tells apart from the 4 x 6
    // x 12 pit.
    for (int i = 0; i < 200; i++) compileGridList(gltest::caches().grid, geometry(3 + i % 5, 3 + i % 4, 6 + i % 13));
    compileGridList(gltest::caches().grid, geometry(4, 6, 12));
    EXPECT_EQ(gridListName(gltest::caches().grid), name);
    EXPECT_TRUE(glIsList(name));
    EXPECT_EQ(listsAlive(), before);
    // The one list draws the latest sizes: a 4 x 6 x 12 pit has 88 segments.
    EXPECT_EQ(gltest::captureEye([] { drawGrid(gltest::caches().grid); }).size(), 88u);
}
