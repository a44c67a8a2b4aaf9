// The bitmap font: which glyph each character draws, where, at what size,
// what a text call leaves behind, and the score line.
#include <GL/gl.h>

#include <string>

#include "gl/gl_window.h"
#include "render/font.h"
#include "render/texture.h"

using gltest::FeedbackPrimitive;
using gltest::FeedbackVertex;

namespace {

using Quad = std::vector<FeedbackVertex>;

class FontTest : public GLTest {
protected:
    // Texturing on, as every caller has it, so the glyphs' coordinates count.
    void SetUp() override {
        GLTest::SetUp();
        glEnable(GL_TEXTURE_2D);
    }
    static std::vector<Quad> glyphs(const std::function<void()>& draw) {
        return gltest::quadsFromTriangles(gltest::captureWindow(draw));
    }
};

// A glyph quad: corners (x, y) to (x + size, y + size) in window pixels, in
// the order lower left, lower right, upper right, upper left, with texture s
// from s0 to s0 + 1/16 and t from t0 to t0 + 1/16.
void expectGlyph(const Quad& q, float x, float y, float size, float s0, float t0) {
    const float xs[4] = {x, x + size, x + size, x};
    const float ys[4] = {y, y, y + size, y + size};
    const float ss[4] = {s0, s0 + 1.0f / 16, s0 + 1.0f / 16, s0};
    const float ts[4] = {t0, t0, t0 + 1.0f / 16, t0 + 1.0f / 16};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(q[i].x, xs[i], 1e-3) << "corner " << i;
        EXPECT_NEAR(q[i].y, ys[i], 1e-3) << "corner " << i;
        EXPECT_FLOAT_EQ(q[i].s, ss[i]) << "corner " << i;
        EXPECT_FLOAT_EQ(q[i].t, ts[i]) << "corner " << i;
    }
}

struct GlyphCase {
    char character;
    int32_t set;
    float s0, t0;  // the glyph's cell in the font picture
};

const GlyphCase glyphCases[] = {
    {'A', 0, 1.0f / 16, 13.0f / 16},  // glyph 33: column 1, row 2
    {'A', 1, 1.0f / 16, 5.0f / 16},   // glyph 161: column 1, row 10
    {'A', 2, 1.0f / 16, 5.0f / 16},   // any set above 1 draws as set 1
    {'A', 7, 1.0f / 16, 5.0f / 16},
    {' ', 0, 0, 15.0f / 16},          // the set's first cell
    {' ', 1, 0, 7.0f / 16},
    {'~', 0, 14.0f / 16, 10.0f / 16},  // glyph 94: column 14, row 5
};

}  // namespace

TEST_F(FontTest, EachCharacterDrawsItsGlyphOfTheChosenSet) {
    for (const GlyphCase& c : glyphCases) {
        SCOPED_TRACE(std::string("'") + c.character + "' in set " + std::to_string(c.set));
        auto quads = glyphs([&] { printText(gltest::assets(), 40, 20, c.set, "%c", c.character); });
        ASSERT_EQ(quads.size(), 1u);
        expectGlyph(quads[0], 40, 20, 16, c.s0, c.t0);
    }
}

TEST_F(FontTest, GlyphsAdvanceThirteenUnitsSpacesToo) {
    auto quads = glyphs([] { printText(gltest::assets(), 100, 50, 0, " A%d", 7); });
    ASSERT_EQ(quads.size(), 3u);
    expectGlyph(quads[0], 100, 50, 16, 0, 15.0f / 16);
    expectGlyph(quads[1], 113, 50, 16, 1.0f / 16, 13.0f / 16);
    expectGlyph(quads[2], 126, 50, 16, 7.0f / 16, 14.0f / 16);  // '7', glyph 23
}

TEST_F(FontTest, ScaledTextScalesPositionSizeAndAdvance) {
    // With scale 0.9 and x 30 the first glyph starts at 27, 14.4 units square,
    // the next 11.7 units on; a 640 x 480 space on a 640 x 480 window.
    auto quads = glyphs([] { printTextScaled(gltest::assets(), 0.9f, 640, 480, 30, 100, 0, "AB"); });
    ASSERT_EQ(quads.size(), 2u);
    expectGlyph(quads[0], 27, 90, 14.4f, 1.0f / 16, 13.0f / 16);
    expectGlyph(quads[1], 38.7f, 90, 14.4f, 2.0f / 16, 13.0f / 16);
    // A space twice as wide as the window halves everything.
    quads = glyphs([] { printTextScaled(gltest::assets(), 1, 1280, 960, 100, 100, 1, "A"); });
    ASSERT_EQ(quads.size(), 1u);
    expectGlyph(quads[0], 50, 50, 8, 1.0f / 16, 5.0f / 16);
}

TEST_F(FontTest, TextLongerThanTheBufferIsCut) {
    // 127 glyphs reach x 1667: a space 2048 units wide shows them all.
    const std::string longText(300, 'x');
    DrawAssets wide = gltest::assets();
    wide.windowWidth = 2048;
    auto quads = glyphs([&] { printText(wide, 0, 0, 0, "%s", longText.c_str()); });
    EXPECT_EQ(quads.size(), 127u);
    quads = glyphs([&] { printTextScaled(gltest::assets(), 1, 2048, 480, 0, 0, 0, "%s%s", longText.c_str(), "y"); });
    EXPECT_EQ(quads.size(), 127u);
}

TEST_F(FontTest, TextCallsLeaveDepthTestOnAndTheRestAsOnEntry) {
    struct Entry {
        bool depth, blend, cull, lighting, texturing;
    };
    const Entry entries[] = {
        {false, true, false, false, true},
        {true, false, true, true, false},
        {false, false, false, false, true},
    };
    for (int scaled = 0; scaled < 2; scaled++) {
        for (const Entry& e : entries) {
            SCOPED_TRACE(testing::Message() << "scaled " << scaled << " depth " << e.depth
                                            << " blend " << e.blend << " cull " << e.cull);
            auto set = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
            set(GL_DEPTH_TEST, e.depth);
            set(GL_BLEND, e.blend);
            set(GL_CULL_FACE, e.cull);
            set(GL_LIGHTING, e.lighting);
            set(GL_TEXTURE_2D, e.texturing);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslatef(1, 2, 3);
            GLfloat modelBefore[16], projBefore[16], modelAfter[16], projAfter[16];
            glGetFloatv(GL_MODELVIEW_MATRIX, modelBefore);
            glGetFloatv(GL_PROJECTION_MATRIX, projBefore);
            if (scaled) {
                printTextScaled(gltest::assets(), 0.9f, 640, 480, 10, 10, 1, "Hi %d", 3);
            } else {
                printText(gltest::assets(), 10, 10, 1, "%s", "");  // an empty text too restores the depth test
            }
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
            EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, e.blend);
            EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, e.cull);
            EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, e.lighting);
            EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, e.texturing);
            GLint mode = 0, bound = 0;
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(mode, GL_MODELVIEW);
            EXPECT_EQ(static_cast<GLuint>(bound), gltest::assets().fontTexture.glName);
            glGetFloatv(GL_MODELVIEW_MATRIX, modelAfter);
            glGetFloatv(GL_PROJECTION_MATRIX, projAfter);
            for (int i = 0; i < 16; i++) {
                EXPECT_EQ(modelAfter[i], modelBefore[i]);
                EXPECT_EQ(projAfter[i], projBefore[i]);
            }
        }
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
}

TEST_F(FontTest, DisplayListBaseIsLeftAtTheSetsBase) {
    GLint base0 = 0, base1 = 0, base5 = 0;
    printText(gltest::assets(), 0, 0, 0, "A");
    glGetIntegerv(GL_LIST_BASE, &base0);
    printText(gltest::assets(), 0, 0, 1, "A");
    glGetIntegerv(GL_LIST_BASE, &base1);
    printText(gltest::assets(), 0, 0, 5, "A");
    glGetIntegerv(GL_LIST_BASE, &base5);
    EXPECT_EQ(base1 - base0, 128);
    EXPECT_EQ(base5, base1);
    // A space (32) calls the first glyph's list.
    EXPECT_TRUE(glIsList(static_cast<GLuint>(base0 + 32)));
}

using ScoreLineTest = FontTest;

TEST_F(ScoreLineTest, StartsAtTheWindowHeightOnTheBottomEdgeInTheCurrentColour) {
    struct Window {
        int32_t width, height;
    };
    for (const Window& w : {Window{640, 480}, Window{1024, 768}}) {
        SCOPED_TRACE(w.width);
        DrawAssets window = gltest::assets();
        window.windowWidth = w.width;
        window.windowHeight = w.height;
        glViewport(0, 0, w.width, w.height);
        glColor4f(1, 0, 0, 1);
        auto quads = glyphs([&] { drawScore(window, 1234); });
        ASSERT_EQ(quads.size(), std::string("Score: 1234").size());
        // 'S' (83) from set 1: glyph 179, column 3, row 11.
        expectGlyph(quads[0], static_cast<float>(w.height), 0, 16, 3.0f / 16, 4.0f / 16);
        // '4' (52) from set 1: glyph 148, column 4, row 9.
        expectGlyph(quads[10], w.height + 130.0f, 0, 16, 4.0f / 16, 6.0f / 16);
        for (const Quad& q : quads) {
            EXPECT_FLOAT_EQ(q[0].r, 1);
            EXPECT_FLOAT_EQ(q[0].g, 0);
        }
    }
}

TEST_F(ScoreLineTest, RestoresMatricesAndTheDepthTestAndLeavesTexturingOn) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glTranslatef(4, 5, 6);
    GLfloat modelBefore[16], projBefore[16], modelAfter[16], projAfter[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelBefore);
    glGetFloatv(GL_PROJECTION_MATRIX, projBefore);
    drawScore(gltest::assets(), 1234);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelAfter);
    glGetFloatv(GL_PROJECTION_MATRIX, projAfter);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(modelAfter[i], modelBefore[i]);
        EXPECT_EQ(projAfter[i], projBefore[i]);
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}
