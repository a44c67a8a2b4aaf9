// The drop guide: its resting layer, where its cubes are drawn, and when it is not.
#include <GL/gl.h>

#include "game/game_recorder.h"
#include "gl/gl_window.h"
#include "render/drop_guide.h"
#include "render/grid.h"
#include "render/piece_wire.h"
#include "render/settled_cubes.h"

using gltest::FeedbackPrimitive;
using gltest::FeedbackVertex;

namespace {

class DropGuideTest : public GLTest {
protected:
    RecordingHost host;
    ScriptedRandom random{{0}};
    Game g{host, random, 3, 3, 11, 1, 1};

    // The recorder only notes the grid; the chain below draws the real one.
    void SetUp() override {
        GLTest::SetUp();
        compileGridList(gltest::caches().grid, g.pit);
    }

    void setPiece(const std::vector<Point3>& cubes, int32_t x, int32_t y, int32_t z) {
        g.piece = Piece();
        for (const Point3& c : cubes) g.piece.voxels[Piece::voxelIndex(c.x, c.y, c.z)] = 1;
        g.piece.computeBounds();
        g.piece.x = x;
        g.piece.y = y;
        g.piece.z = z;
    }
};

struct GuideCase {
    const char* name;
    std::vector<Point3> settled;  // (x, y, layer)
    std::vector<Point3> cubes;    // the piece's local cubes
    Point3 at;                    // the piece's x, y, z
    int32_t layer;                // where its lowest cubes come to rest
};

const GuideCase guideCases[] = {
    {"empty pit: the floor layer", {}, {{0, 0, 0}}, {1, 1, 0}, 10},
    {"a cube below", {{1, 1, 7}}, {{0, 0, 0}}, {1, 1, 2}, 6},
    {"an overhang above the piece holds the guide", {{0, 0, 3}}, {{0, 0, 0}}, {0, 0, 8}, 2},
    {"the highest obstacle under any lowest cube wins",
     {{0, 0, 9}, {1, 0, 5}}, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}, 4},
    {"only the lowest layer is tested", {{1, 0, 2}}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}},
     {0, 0, 1}, 10},
    {"a cube just under the opening", {{2, 2, 1}}, {{0, 0, 0}}, {2, 2, 0}, 0},
};

// The guide's filled faces, told from everything else by their light blue.
std::vector<FeedbackPrimitive> guideFaces(const std::vector<FeedbackPrimitive>& drawn) {
    std::vector<FeedbackPrimitive> result;
    for (const FeedbackPrimitive& p : gltest::onlyKind(drawn, FeedbackPrimitive::Polygon)) {
        const FeedbackVertex& v = p.vertices[0];
        if (v.r == 0.5f && v.g == 0.5f && v.b == 1 && v.a == 0.5f) result.push_back(p);
    }
    return result;
}

float highestZ(const std::vector<FeedbackPrimitive>& faces) {
    float z = -1e9f;
    for (const FeedbackPrimitive& p : faces) {
        for (const FeedbackVertex& v : p.vertices) z = std::max(z, v.z);
    }
    return z;
}

// The frame's chain of draw calls from its start, with the wire when one is given.
void drawChain(const Game& g, PieceWire* wire) {
    glLoadIdentity();
    glTranslatef(0, 0, -12.6f);
    drawGrid(gltest::caches().grid);
    drawSettled(gltest::caches().settled, g);
    if (wire != nullptr) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        wire->draw(g.piece, g.pit);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    drawDropGuide(g, g.piece);
}

}  // namespace

TEST_F(DropGuideTest, RestsWhereTheLowestLayerMeetsACubeOrTheFloorFromTheOpeningDown) {
    for (const GuideCase& c : guideCases) {
        std::fill(g.cells.begin(), g.cells.end(), 0);
        for (const Point3& s : c.settled) setCell(g, s.x, s.y, s.z);
        setPiece(c.cubes, c.at.x, c.at.y, c.at.z);
        EXPECT_EQ(guideLayer(g, g.piece), c.layer) << c.name;
    }
}

TEST_F(DropGuideTest, DrawsTheGuideInItsLayerFromThePitFrameTheWireLeaves) {
    // Empty pit: the guide of a one-cube piece fills the floor layer, its
    // upper face one layer above the floor plane (eye z -12.6).
    const float cz = 10.0f / 11;
    g.guideOn = 1;
    setPiece({{0, 0, 0}}, 1, 2, 0);
    auto faces = guideFaces(gltest::captureEye([&] { drawChain(g, &wire); }));
    ASSERT_EQ(faces.size(), 12u);
    EXPECT_NEAR(highestZ(faces), -12.6f + cz, 1e-4);
    auto quads = gltest::quadsFromTriangles(faces);
    EXPECT_NEAR(quads[0][3].x, -2.5f + 5.0f / 3, 1e-5);  // column 1
    EXPECT_NEAR(quads[0][3].y, -2.5f + 10.0f / 3, 1e-5);  // row 2

    // Overhang: a cube in layer 3 over the piece in layer 8 holds the guide
    // in layer 2, above the piece.
    setCell(g, 1, 2, 3);
    setPiece({{0, 0, 0}}, 1, 2, 8);
    faces = guideFaces(gltest::captureEye([&] { drawChain(g, &wire); }));
    ASSERT_EQ(faces.size(), 12u);
    EXPECT_NEAR(highestZ(faces), -12.6f + 9 * cz, 1e-4);

    // Without the wire before it the guide lands 10 units too low: the
    // chain between the calls is part of their contract.
    faces = guideFaces(gltest::captureEye([&] { drawChain(g, nullptr); }));
    ASSERT_EQ(faces.size(), 12u);
    EXPECT_NEAR(highestZ(faces), -22.6f + 9 * cz, 1e-4);
}

TEST_F(DropGuideTest, CubesAboveTheRestingLayerAreDrawnAboveIt) {
    // A two-layer piece resting in layer 0 sticks out of the opening.
    const float cz = 10.0f / 11;
    g.guideOn = 1;
    setCell(g, 0, 0, 1);
    setPiece({{0, 0, 0}, {0, 0, 1}}, 0, 0, 1);
    auto faces = guideFaces(gltest::captureEye([&] { drawChain(g, &wire); }));
    ASSERT_EQ(faces.size(), 24u);
    EXPECT_NEAR(highestZ(faces), -12.6f + 12 * cz, 1e-4);
}

TEST_F(DropGuideTest, OnlyGuideOnExactlyOneDrawsAndMovesTheMatrix) {
    setPiece({{0, 0, 0}}, 0, 0, 0);
    for (int32_t guideOn : {0, 5, -1, 2}) {
        g.guideOn = guideOn;
        glLoadIdentity();
        EXPECT_TRUE(gltest::captureEye([&] { drawDropGuide(g, g.piece); }).empty())
            << "guideOn " << guideOn;
        drawDropGuide(g, g.piece);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_EQ(m[14], 0) << "guideOn " << guideOn;
    }
    g.guideOn = 1;
    glLoadIdentity();
    glEnable(GL_BLEND);
    drawDropGuide(g, g.piece);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[12], 0, 1e-6);
    EXPECT_NEAR(m[13], 0, 1e-6);
    EXPECT_NEAR(m[14], 10, 1e-6);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}
