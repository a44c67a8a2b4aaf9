// One box as six quads: its extent, its faces' order and each face's vertex order.
#include <GL/gl.h>

#include "gl/gl_window.h"
#include "render/cube.h"

using gltest::FeedbackPrimitive;
using gltest::FeedbackVertex;

namespace {

struct Corner {
    float x, y, z;
};

// drawCube(0, 0, 1, 1, 1, 1): the box (0, 0, 0)-(1, 1, 1), upper face at z 1.
const Corner unitCubeFaces[6][4] = {
    {{0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}},  // upper face
    {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}},  // face y = 1
    {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}},  // lower face
    {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}},  // face y = 0
    {{0, 1, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}},  // face x = 0
    {{1, 1, 1}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}},  // face x = 1
};

void expectCorner(const FeedbackVertex& v, const Corner& c, int face, int corner) {
    EXPECT_NEAR(v.x, c.x, 1e-5) << "face " << face << " corner " << corner;
    EXPECT_NEAR(v.y, c.y, 1e-5) << "face " << face << " corner " << corner;
    EXPECT_NEAR(v.z, c.z, 1e-5) << "face " << face << " corner " << corner;
}

}  // namespace

TEST_F(GLTest, CubeDrawsSixFacesUpperFaceFirstInTheirVertexOrder) {
    std::vector<FeedbackPrimitive> drawn = gltest::captureEye([] { drawCube(0, 0, 1, 1, 1, 1); });
    auto quads = gltest::quadsFromTriangles(drawn);
    ASSERT_EQ(quads.size(), 6u);
    for (int f = 0; f < 6; f++) {
        for (int c = 0; c < 4; c++) expectCorner(quads[f][c], unitCubeFaces[f][c], f, c);
    }
}

TEST_F(GLTest, CubeInLineModeShowsEachFaceAsItsFourEdgesInTheCallersColour) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(0, 1, 0, 0.8f);
    std::vector<FeedbackPrimitive> drawn =
        gltest::captureEye([] { drawCube(1, 2, 3, 0.5f, 0.25f, 2); });
    ASSERT_EQ(drawn.size(), 24u);
    for (const FeedbackPrimitive& line : drawn) {
        ASSERT_EQ(line.kind, FeedbackPrimitive::Line);
        for (const FeedbackVertex& v : line.vertices) {
            // Inside the box (1, 2, 1)-(1.5, 2.25, 3): z is the upper face.
            EXPECT_TRUE(v.x == 1 || v.x == 1.5f) << v.x;
            EXPECT_TRUE(v.y == 2 || v.y == 2.25f) << v.y;
            EXPECT_TRUE(std::abs(v.z - 1) < 1e-5 || std::abs(v.z - 3) < 1e-5) << v.z;
            EXPECT_FLOAT_EQ(v.g, 1);
            EXPECT_FLOAT_EQ(v.r, 0);
        }
    }
    // The cube sets no state of its own.
    GLint mode[2];
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
}
