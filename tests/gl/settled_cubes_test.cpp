// The settled cubes: the colour of each layer, both passes, and the state left.
#include <GL/gl.h>

#include "game/game_recorder.h"
#include "gl/gl_window.h"
#include "render/grid.h"
#include "render/settled_cubes.h"

using gltest::FeedbackPrimitive;
using gltest::FeedbackVertex;

namespace {

struct LayerColourCase {
    int32_t n;
    float r, g, b;
};

const LayerColourCase layerColours[] = {
    {1, 0, 0, 1},     {2, 1, 0, 0},     {3, 0, 1, 0},     {4, 1, 1, 0},   {5, 1, 0, 1},
    {6, 0, 1, 1},     {7, 1, 1, 0.5f},  {8, 1, 0.5f, 1},  {9, 0.5f, 1, 1}, {10, 1, 0, 0},
    {11, 0, 0, 1},    {12, 1, 0, 0},    {13, 0, 1, 0},    {14, 1, 1, 0},  {15, 1, 0, 1},
    {16, 0, 1, 1},    {0, 1, 0, 0},
    {-1, 1, 0, 0},    {-13, 1, 0, 0},   {-20, 1, 0, 0},
};

GLfloat currentColour(int i) {
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    return c[i];
}

}  // namespace

TEST_F(GLTest, LayerColourRepeatsEveryTenLayersAndNegativeRemaindersAreRed) {
    for (const LayerColourCase& c : layerColours) {
        glColor4f(0.3f, 0.3f, 0.3f, 0.3f);
        setLayerColour(c.n);
        EXPECT_FLOAT_EQ(currentColour(0), c.r) << "n = " << c.n;
        EXPECT_FLOAT_EQ(currentColour(1), c.g) << "n = " << c.n;
        EXPECT_FLOAT_EQ(currentColour(2), c.b) << "n = " << c.n;
    }
}

class SettledTest : public GLTest {
protected:
    RecordingHost host;
    ScriptedRandom random{{0}};
};

TEST_F(SettledTest, EachHeightTakesItsColourThenAWhiteOutline) {
    // An 18-layer pit with a column of cubes 1 to 16 above the floor.
    Game g(host, random, 3, 3, 18, 1, 1);
    for (int32_t height = 1; height <= 16; height++) setCell(g, 1, 2, 18 - height);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glTranslatef(0, 0, -10);  // the pit frame as the grid leaves it
    std::vector<FeedbackPrimitive> drawn = gltest::captureEye([&] { drawSettled(g); });
    auto filled = gltest::onlyKind(drawn, FeedbackPrimitive::Polygon);
    auto outlines = gltest::onlyKind(drawn, FeedbackPrimitive::Line);
    ASSERT_EQ(filled.size(), 16u * 12);   // six faces, two triangles each
    ASSERT_EQ(outlines.size(), 16u * 24);  // six faces, four edges each
    // Layers are visited from the opening down: the first cube is the highest.
    const float cellZ = 10.0f / 18;
    for (int32_t c = 0; c < 16; c++) {
        const int32_t height = 16 - c;
        const FeedbackVertex& v = filled[c * 12].vertices[0];
        const LayerColourCase* want = nullptr;
        for (const LayerColourCase& lc : layerColours) {
            if (lc.n == height) want = &lc;
        }
        ASSERT_NE(want, nullptr);
        EXPECT_FLOAT_EQ(v.r, want->r) << "height " << height;
        EXPECT_FLOAT_EQ(v.g, want->g) << "height " << height;
        EXPECT_FLOAT_EQ(v.b, want->b) << "height " << height;
        // Upper face at the top of its layer, height layers above the floor.
        EXPECT_NEAR(v.z, height * cellZ, 1e-4) << "height " << height;
        EXPECT_NEAR(v.x, 5.0f / 3, 1e-5);
        EXPECT_NEAR(v.y, 5.0f, 1e-5);  // y1 of column 2
    }
    for (const FeedbackPrimitive& line : outlines) {
        EXPECT_FLOAT_EQ(line.vertices[0].r, 1);
        EXPECT_FLOAT_EQ(line.vertices[0].g, 1);
        EXPECT_FLOAT_EQ(line.vertices[0].b, 1);
    }
}

TEST_F(SettledTest, CubesInNeighbouringLayersMeetWithoutAGap) {
    Game g(host, random, 3, 3, 11, 1, 1);
    setCell(g, 0, 0, 5);
    setCell(g, 0, 0, 6);
    glTranslatef(0, 0, -10);  // the pit frame as the grid leaves it
    std::vector<FeedbackPrimitive> drawn = gltest::captureEye([&] { drawSettled(g); });
    auto quads = gltest::quadsFromTriangles(gltest::onlyKind(drawn, FeedbackPrimitive::Polygon));
    ASSERT_EQ(quads.size(), 12u);
    // Layer 5 first: its lower face (third) lies where layer 6's upper face (first) does.
    EXPECT_NEAR(quads[2][0].z, quads[6][0].z, 1e-5);
    EXPECT_NEAR(quads[6][0].z, 5 * (10.0f / 11), 1e-4);
}

TEST_F(SettledTest, EmptyPitDrawsNothingButLeavesTheDocumentedState) {
    Game g(host, random, 3, 3, 11, 1, 1);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3);
    glTranslatef(1, 2, 3);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    EXPECT_TRUE(gltest::captureEye([&] { drawSettled(g); }).empty());
    drawSettled(g);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(after[i], before[i]) << i;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    GLfloat width;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1);
    GLint mode[2];
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_EQ(mode[1], GL_FILL);
    EXPECT_FLOAT_EQ(currentColour(0), 0);
    EXPECT_FLOAT_EQ(currentColour(1), 1);
    EXPECT_FLOAT_EQ(currentColour(2), 0);
}
