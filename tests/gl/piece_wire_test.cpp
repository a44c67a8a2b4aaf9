// The falling piece's wireframe: where its cubes go and what it leaves behind.
#include <GL/gl.h>

#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "game/game_recorder.h"
#include "gl/gl_window.h"
#include "render/piece_wire.h"

using gltest::FeedbackPrimitive;
using gltest::FeedbackVertex;

namespace {

PitGeometry pitOf(int32_t width, int32_t height, int32_t depth) {
    RecordingHost host;
    ScriptedRandom random({0});
    Game g(host, random, width, height, depth, 1, 1);
    return g.pit;
}

Piece pieceWithCubes(std::initializer_list<Point3> cubes, int32_t x, int32_t y, int32_t z) {
    Piece p;
    for (const Point3& c : cubes) p.voxels[Piece::voxelIndex(c.x, c.y, c.z)] = 1;
    p.computeBounds();
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

// An edge as a pair of points rounded to a thousandth, either way round: the
// wire may draw an edge from either end, and only once.
using Point = std::array<long, 3>;
using Edge = std::pair<Point, Point>;

Point rounded(float x, float y, float z) {
    return {std::lround(x * 1000), std::lround(y * 1000), std::lround(z * 1000)};
}

Edge edgeOf(Point a, Point b) {
    return a < b ? Edge{a, b} : Edge{b, a};
}

// The twelve edges of the box from lo to hi.
void addBoxEdges(const float lo[3], const float hi[3], std::set<Edge>& edges) {
    for (int axis = 0; axis < 3; axis++) {
        for (int corner = 0; corner < 4; corner++) {
            float a[3], b[3];
            int other = 0;
            for (int n = 0; n < 3; n++) {
                if (n == axis) {
                    a[n] = lo[n];
                    b[n] = hi[n];
                } else {
                    a[n] = b[n] = ((corner >> other++) & 1) != 0 ? hi[n] : lo[n];
                }
            }
            edges.insert(edgeOf(rounded(a[0], a[1], a[2]), rounded(b[0], b[1], b[2])));
        }
    }
}

// Every drawn line as an edge; fails the test on anything but lines.
std::set<Edge> drawnEdges(const std::vector<FeedbackPrimitive>& drawn) {
    std::set<Edge> edges;
    for (const FeedbackPrimitive& line : drawn) {
        EXPECT_EQ(line.kind, FeedbackPrimitive::Line);
        if (line.vertices.size() != 2) continue;
        const FeedbackVertex& a = line.vertices[0];
        const FeedbackVertex& b = line.vertices[1];
        edges.insert(edgeOf(rounded(a.x, a.y, a.z), rounded(b.x, b.y, b.z)));
    }
    return edges;
}

}  // namespace

TEST_F(GLTest, WireOfOneCubeOnTheFloorOutlinesTheCornerFloorCell) {
    const PitGeometry pit = pitOf(3, 3, 11);
    const Piece p = pieceWithCubes({{0, 0, 0}}, 0, 0, 10);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glTranslatef(0, 0, -10);  // the pit frame as the grid leaves it
    std::vector<FeedbackPrimitive> drawn = gltest::captureEye([&] { wire.draw(p, pit); });
    // Each edge lies on two faces; drawn once or twice, it is the same edge.
    EXPECT_GE(drawn.size(), 12u);
    EXPECT_LE(drawn.size(), 24u);
    std::set<Edge> expected;
    const float lo[3] = {0, 0, 0}, hi[3] = {5.0f / 3, 5.0f / 3, 10.0f / 11};
    addBoxEdges(lo, hi, expected);
    EXPECT_EQ(drawnEdges(drawn), expected);
}

TEST_F(GLTest, WireCubesStandInTheirColumnsAndLayers) {
    // An L of three cubes at (1, 0, 4): local (1, 0, 0) stands in column 2,
    // local (0, 0, 1) one layer nearer the opening than the piece's layer 4,
    // so its upper face lies at the top of layer 3.
    const PitGeometry pit = pitOf(3, 3, 11);
    const Piece p = pieceWithCubes({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 1, 0, 4);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glTranslatef(0, 0, -10);
    std::vector<FeedbackPrimitive> drawn = gltest::captureEye([&] { wire.draw(p, pit); });
    const float cx = 5.0f / 3, cy = 5.0f / 3, cz = 10.0f / 11;
    // Each cube's corner in the pit frame, lowest x, y and z.
    const float cubes[3][3] = {{cx, 0, 6 * cz}, {2 * cx, 0, 6 * cz}, {cx, 0, 7 * cz}};
    std::set<Edge> expected;
    for (const auto& lo : cubes) {
        const float hi[3] = {lo[0] + cx, lo[1] + cy, lo[2] + cz};
        addBoxEdges(lo, hi, expected);
    }
    EXPECT_EQ(drawnEdges(drawn), expected);
}

TEST_F(GLTest, WireLeavesThePitFrameAndItsStateBehind) {
    const PitGeometry pit = pitOf(4, 6, 12);
    const Piece p = pieceWithCubes({{0, 0, 0}, {0, 1, 0}}, 3, 1, 7);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(3);
    wire.draw(p, pit);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[12], 0, 1e-5);
    EXPECT_NEAR(m[13], 0, 1e-5);
    EXPECT_NEAR(m[14], 10, 1e-5);  // the grid's shift cancelled, nothing more
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    GLfloat width;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1);
    GLint pattern = 0, repeat = 0;
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
    EXPECT_EQ(pattern, 0xAAAA);
    EXPECT_EQ(repeat, 1);
}
