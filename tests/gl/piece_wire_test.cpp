// The falling piece's wireframe: where its cubes go and what it leaves behind.
#include <GL/gl.h>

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

bool oneOf(float v, float a, float b) {
    return std::abs(v - a) < 1e-4 || std::abs(v - b) < 1e-4;
}

}  // namespace

TEST_F(GLTest, WireOfOneCubeOnTheFloorOutlinesTheCornerFloorCell) {
    const PitGeometry pit = pitOf(3, 3, 11);
    const Piece p = pieceWithCubes({{0, 0, 0}}, 0, 0, 10);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glTranslatef(0, 0, -10);  // the pit frame as the grid leaves it
    std::vector<FeedbackPrimitive> drawn = gltest::captureEye([&] { drawPieceWire(p, pit); });
    ASSERT_EQ(drawn.size(), 24u);
    for (const FeedbackPrimitive& line : drawn) {
        ASSERT_EQ(line.kind, FeedbackPrimitive::Line);
        for (const FeedbackVertex& v : line.vertices) {
            EXPECT_TRUE(oneOf(v.x, 0, 5.0f / 3)) << v.x;
            EXPECT_TRUE(oneOf(v.y, 0, 5.0f / 3)) << v.y;
            EXPECT_TRUE(oneOf(v.z, 0, 10.0f / 11)) << v.z;
        }
    }
}

TEST_F(GLTest, WireCubesStandInTheirColumnsAndLayers) {
    // An L of three cubes at (1, 0, 4): local (1, 0, 0) stands in column 2,
    // local (0, 0, 1) one layer nearer the opening than the piece's layer 4.
    const PitGeometry pit = pitOf(3, 3, 11);
    const Piece p = pieceWithCubes({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 1, 0, 4);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glTranslatef(0, 0, -10);
    std::vector<FeedbackPrimitive> drawn = gltest::captureEye([&] { drawPieceWire(p, pit); });
    ASSERT_EQ(drawn.size(), 3u * 24);
    const float cx = 5.0f / 3, cz = 10.0f / 11;
    // Each cube's first edge starts on its upper face; in index order (0,0,0),
    // (0,0,1), (1,0,0).
    const float upper[3] = {7 * cz, 8 * cz, 7 * cz};
    const float left[3] = {cx, cx, 2 * cx};
    for (int c = 0; c < 3; c++) {
        float minX = 1e9f, maxZ = -1e9f;
        for (int e = 0; e < 24; e++) {
            for (const FeedbackVertex& v : drawn[c * 24 + e].vertices) {
                minX = std::min(minX, v.x);
                maxZ = std::max(maxZ, v.z);
            }
        }
        EXPECT_NEAR(minX, left[c], 1e-4) << "cube " << c;
        EXPECT_NEAR(maxZ, upper[c], 1e-4) << "cube " << c;
    }
}

TEST_F(GLTest, WireLeavesThePitFrameAndItsStateBehind) {
    const PitGeometry pit = pitOf(4, 6, 12);
    const Piece p = pieceWithCubes({{0, 0, 0}, {0, 1, 0}}, 3, 1, 7);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(3);
    drawPieceWire(p, pit);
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
