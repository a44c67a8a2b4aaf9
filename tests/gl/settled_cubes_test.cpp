// The settled cubes: the colour of each layer, the outlines, how the layers
// meet, and the state left behind, also the same as the documented drawing's.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "game/game_recorder.h"
#include "game/worst_pit.h"
#include "gl/gl_window.h"
#include "render/grid.h"
#include "support/reference_settled_cubes.h"
#include "render/settled_cubes.h"

using gltest::FeedbackPrimitive;
using gltest::FeedbackVertex;

namespace {

// One row of the expected colours: the number handed to setLayerColour and the red, green and blue
// it must leave current. EachHeightShowsItsColourWithWhiteOutlines looks rows up by cube height
// too, so 1 to 16 must each keep a row.
struct LayerColourCase {
    int32_t n;
    float r, g, b;
};

// From 1 up the colours repeat every ten: 11 is blue like 1, and 16 is cyan like 6. Remainder 0 is
// red, which covers 0, 10 and -20. C++ gives a negative number a negative remainder, so -13 leaves
// -3, not 7, and is red instead of the colour of 7.
const LayerColourCase layerColours[] = {
    {1, 0, 0, 1},     {2, 1, 0, 0},     {3, 0, 1, 0},     {4, 1, 1, 0},   {5, 1, 0, 1},
    {6, 0, 1, 1},     {7, 1, 1, 0.5f},  {8, 1, 0.5f, 1},  {9, 0.5f, 1, 1}, {10, 1, 0, 0},
    {11, 0, 0, 1},    {12, 1, 0, 0},    {13, 0, 1, 0},    {14, 1, 1, 0},  {15, 1, 0, 1},
    {16, 0, 1, 1},    {0, 1, 0, 0},
    {-1, 1, 0, 0},    {-13, 1, 0, 0},   {-20, 1, 0, 0},
};

// What a drawing step can leave behind that a later step would notice.
struct StateLeft {
    // The array sizes are the counts OpenGL writes for each query: 16 floats for a matrix, 4 for a
    // colour, and 2 integers for the polygon mode, front then back. A shorter array would be
    // overrun in now().
    GLfloat modelview[16], colour[4], lineWidth;
    GLint polygonMode[2], matrixMode;
    GLboolean texturing, lineSmooth, lighting, blend, depthTest, stipple;
    GLboolean vertexArray, colourArray;
    GLvoid* vertexPointer;

    // Reads the state through queries alone, so taking a snapshot changes nothing that a later
    // snapshot would see. A field added above needs its query here and its comparison in
    // expectSameState.
    static StateLeft now() {
        StateLeft s;
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
        glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        s.texturing = glIsEnabled(GL_TEXTURE_2D);
        s.lineSmooth = glIsEnabled(GL_LINE_SMOOTH);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.blend = glIsEnabled(GL_BLEND);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.stipple = glIsEnabled(GL_LINE_STIPPLE);
        s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
        s.colourArray = glIsEnabled(GL_COLOR_ARRAY);
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &s.vertexPointer);
        return s;
    }
};

// Floats are compared exactly, since both drawings are meant to arrive at the same values from the
// same start. The checks don't stop at the first failure, so one run names each setting that
// differs.
void expectSameState(const StateLeft& a, const StateLeft& b) {
    for (int i = 0; i < 16; i++) EXPECT_EQ(a.modelview[i], b.modelview[i]) << "modelview " << i;
    for (int i = 0; i < 4; i++) EXPECT_EQ(a.colour[i], b.colour[i]) << "colour " << i;
    EXPECT_EQ(a.lineWidth, b.lineWidth);
    EXPECT_EQ(a.polygonMode[0], b.polygonMode[0]);
    EXPECT_EQ(a.polygonMode[1], b.polygonMode[1]);
    EXPECT_EQ(a.matrixMode, b.matrixMode);
    EXPECT_EQ(a.texturing, b.texturing);
    EXPECT_EQ(a.lineSmooth, b.lineSmooth);
    EXPECT_EQ(a.lighting, b.lighting);
    EXPECT_EQ(a.blend, b.blend);
    EXPECT_EQ(a.depthTest, b.depthTest);
    EXPECT_EQ(a.stipple, b.stipple);
    EXPECT_EQ(a.vertexArray, b.vertexArray);
    EXPECT_EQ(a.colourArray, b.colourArray);
    EXPECT_EQ(a.vertexPointer, b.vertexPointer);
}

GLfloat currentColour(int i) {
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    return c[i];
}

}  // namespace

TEST_F(GLTest, LayerColourRepeatsEveryTenLayersAndNegativeRemaindersAreRed) {
    for (const LayerColourCase& c : layerColours) {
        // No expected component is 0.3, so a call that left the colour alone would fail on each
        // row instead of passing on what the row before had set.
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

TEST_F(SettledTest, EachHeightShowsItsColourWithWhiteOutlines) {
    // An 18-layer pit with a column of cubes 1 to 16 above the floor.
    Game g(host, random, 3, 3, 18, 1, 1);
    // Cell z counts down from the top while height counts up from the floor: height 1 is z 17, the
    // bottom layer, and height 16 is z 2.
    for (int32_t height = 1; height <= 16; height++) setCell(g, 1, 2, 18 - height);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glTranslatef(0, 0, -10);  // the pit frame as the grid leaves it
    std::vector<FeedbackPrimitive> drawn = gltest::captureEye([&] { drawSettled(gltest::caches().settled, g); });
    auto filled = gltest::onlyKind(drawn, FeedbackPrimitive::Polygon);
    auto outlines = gltest::onlyKind(drawn, FeedbackPrimitive::Line);
    ASSERT_FALSE(filled.empty());
    ASSERT_FALSE(outlines.empty());
    // Every face shown takes the colour of the cube it bounds; the cube is
    // known by the height of the face's middle.
    const float cellZ = 10.0f / 18;
    bool heightShown[17] = {};
    for (const FeedbackPrimitive& face : filled) {
        float low = face.vertices[0].z, high = low;
        for (const FeedbackVertex& v : face.vertices) {
            low = std::min(low, v.z);
            high = std::max(high, v.z);
        }
        // An upper face lies in its layer's top plane: it belongs to the cube below.
        const float middle = high > low ? (low + high) / 2 : low - cellZ / 2;
        // At height 3 a side face runs from 2 to 3 cells up, so its middle is 2.5 cells; the cast
        // gives 2, and adding 1 gives 3. The flat top lies at 3 cells and is moved down half a
        // cell to the same 2.5, since on the boundary itself rounding would choose the layer.
        const int32_t height = static_cast<int32_t>(middle / cellZ) + 1;
        // These two stop the test before a height out of range can index heightShown, whose entry
        // 0 stays unused.
        ASSERT_GE(height, 1);
        ASSERT_LE(height, 16);
        heightShown[height] = true;
        const LayerColourCase* want = nullptr;
        for (const LayerColourCase& lc : layerColours) {
            if (lc.n == height) want = &lc;
        }
        ASSERT_NE(want, nullptr);
        const FeedbackVertex& v = face.vertices[0];
        EXPECT_FLOAT_EQ(v.r, want->r) << "height " << height;
        EXPECT_FLOAT_EQ(v.g, want->g) << "height " << height;
        EXPECT_FLOAT_EQ(v.b, want->b) << "height " << height;
    }
    // The loop above judges just the faces that were drawn, so a layer missing altogether would
    // show up only here.
    for (int32_t height = 1; height <= 16; height++) EXPECT_TRUE(heightShown[height]) << height;
    for (const FeedbackPrimitive& line : outlines) {
        EXPECT_FLOAT_EQ(line.vertices[0].r, 1);
        EXPECT_FLOAT_EQ(line.vertices[0].g, 1);
        EXPECT_FLOAT_EQ(line.vertices[0].b, 1);
    }
}

TEST_F(SettledTest, CubesInNeighbouringLayersMeetWithoutAGap) {
    Game g(host, random, 3, 3, 11, 1, 1);
    // In 11 layers, z 6 spans 4 to 5 cells above the floor and z 5 spans 5 to 6, so the two meet
    // at 5 cells, about 4.545.
    setCell(g, 0, 0, 5);
    setCell(g, 0, 0, 6);
    glTranslatef(0, 0, -10);  // the pit frame as the grid leaves it
    std::vector<FeedbackPrimitive> drawn = gltest::captureEye([&] { drawSettled(gltest::caches().settled, g); });
    // The two cubes' faces toward y + 1 (all corners at y = one cell): the
    // lower cube's top edge is the upper cube's bottom edge, at layer 5's floor.
    std::vector<float> bottoms, tops;
    for (const auto& quad : gltest::quadsFromTriangles(gltest::onlyKind(drawn, FeedbackPrimitive::Polygon))) {
        bool atY1 = true;
        float low = quad[0].z, high = quad[0].z;
        for (const FeedbackVertex& v : quad) {
            atY1 = atY1 && std::abs(v.y - 5.0f / 3) < 1e-5;
            low = std::min(low, v.z);
            high = std::max(high, v.z);
        }
        if (!atY1) continue;
        bottoms.push_back(low);
        tops.push_back(high);
    }
    // One face for each cube: a missing face, or one stretched over both cubes, fails here, before
    // the indexing below.
    ASSERT_EQ(bottoms.size(), 2u);
    const float meeting = 5 * (10.0f / 11);
    EXPECT_NEAR(std::max(bottoms[0], bottoms[1]), meeting, 1e-4);
    // The faces may come in either order, so the higher bottom is the upper cube's and the lower
    // top is the lower cube's. They are compared exactly because even a rounding difference could
    // open a crack between the cubes.
    EXPECT_EQ(std::max(bottoms[0], bottoms[1]), std::min(tops[0], tops[1]));
}

TEST_F(SettledTest, EmptyPitDrawsNothingButLeavesTheDocumentedState) {
    Game g(host, random, 3, 3, 11, 1, 1);
    // Smoothing, width and matrix start away from their defaults, so the checks below can tell a
    // setting that drawSettled resets from one it never touched.
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(3);
    glTranslatef(1, 2, 3);
    GLfloat before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    EXPECT_TRUE(gltest::captureEye([&] { drawSettled(gltest::caches().settled, g); }).empty());
    // Drawn again outside the capture, so the state read below is what drawSettled itself leaves,
    // not what captureEye may have put back.
    drawSettled(gltest::caches().settled, g);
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
    // Green stays current even though no cube was drawn.
    EXPECT_FLOAT_EQ(currentColour(0), 0);
    EXPECT_FLOAT_EQ(currentColour(1), 1);
    EXPECT_FLOAT_EQ(currentColour(2), 0);
}

TEST_F(SettledTest, LeavesTheStateTheDocumentedDrawingLeaves) {
    Game g(host, random, 3, 3, 11, 1, 1);
    makeWorstPit(g);
    // Entered from the state the frame gives it, and from one where every
    // setting it touches is otherwise.
    for (bool unusual : {false, true}) {
        SCOPED_TRACE(unusual ? "unusual entry state" : "the frame's entry state");
        StateLeft left[2];
        for (int drawing = 0; drawing < 2; drawing++) {
            // Each drawing starts from the same reset state; otherwise the second would inherit
            // what the first left, and a setting it failed to make could go unnoticed.
            gltest::resetGLState();
            glTranslatef(0, 0, -22.6f);
            if (unusual) {
                glEnable(GL_LINE_SMOOTH);
                glEnable(GL_LIGHTING);
                glLineWidth(3);
                glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
                glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            }
            if (drawing == 0) {
                drawSettledReference(g);
            } else {
                drawSettled(gltest::caches().settled, g);
            }
            left[drawing] = StateLeft::now();
        }
        // Entry 0 is the reference, so in a failure message the first value is drawSettled's and
        // the second the documented one.
        expectSameState(left[1], left[0]);
    }
    // The unusual entry state comes last and turns lighting on; it is turned off here so that it
    // can't carry over into later drawing.
    glDisable(GL_LIGHTING);
}
