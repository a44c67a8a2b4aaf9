// The bitmap font: 256 glyph display lists and the two printf-style text calls.
//
// Text is drawn as one run of quads, the same quads its glyph lists would
// draw one list at a time. Every list played back is a draw of its own, and
// Mesa's software renderer pays a fixed cost per draw far above what a glyph
// costs: the menu's eleven lines took as long as the scene under them, and a
// help page three times as long. At scale 1 every place is a whole number and
// the run goes through the lists' own matrices. Scaled text (the help pages)
// cannot: there each glyph's place is the sum of scaled advances that the
// lists' translations round one by one, and a run placed at once through the
// same matrices rounds differently, enough to move texels. So its corners are
// worked out here in the single-precision steps the renderer takes for the
// lists, as clip coordinates, and go through identity matrices unchanged; and
// each glyph is cut into triangles as its list is. A pixel comparison against
// the lists with a noise font (tests/gl/text_picture_test.cpp) holds both to
// the renderer's own arithmetic.
#include "render/font.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>

#include "render/texture.h"

namespace {

constexpr int32_t glyphCount = 256;
constexpr int32_t glyphAdvance = 13;

// Glyph i's quad from corner (left, bottom) to (right, top), corners and
// texture coordinates in the order its list gives them.
void emitGlyphQuad(int32_t i, float left, float bottom, float right, float top) {
    const float u = static_cast<float>(i % 16) / 16;
    const float v = 1 - static_cast<float>(i / 16) / 16;
    const float cell = 1.0f / 16;
    glTexCoord2f(u, v - cell);
    glVertex2f(left, bottom);
    glTexCoord2f(u + cell, v - cell);
    glVertex2f(right, bottom);
    glTexCoord2f(u + cell, v);
    glVertex2f(right, top);
    glTexCoord2f(u, v);
    glVertex2f(left, top);
}

// The same quad as the two triangles a glyph list hands the rasterizer: the
// renderer keeps a list's quad as (lower left, lower right, upper left) and
// (lower right, upper right, upper left), while a quad drawn at once is cut
// along the other diagonal. Across a glyph the texture coordinates are then
// interpolated from other corners, which at a fractional place rounds onto
// other texels.
void emitGlyphTriangles(int32_t i, float left, float bottom, float right, float top) {
    const float u = static_cast<float>(i % 16) / 16;
    const float v = 1 - static_cast<float>(i / 16) / 16;
    const float cell = 1.0f / 16;
    const float corners[4][4] = {
        {left, bottom, u, v - cell},
        {right, bottom, u + cell, v - cell},
        {right, top, u + cell, v},
        {left, top, u, v},
    };
    for (int corner : {0, 1, 3, 1, 2, 3}) {
        glTexCoord2f(corners[corner][2], corners[corner][3]);
        glVertex2f(corners[corner][0], corners[corner][1]);
    }
}

// Glyph i's quad with its lower left corner at (left, 0): a 16 x 16 square.
void emitGlyph(int32_t i, int32_t left) {
    const float x = static_cast<float>(left);
    emitGlyphQuad(i, x, 0, x + 16, 16);
}

// Every glyph is a 16 x 16 square followed by a 13-unit advance, so
// neighbouring glyphs overlap by 3 units, the later drawn over the earlier.
void compileGlyph(uint32_t fontBase, int32_t i) {
    glNewList(fontBase + i, GL_COMPILE);
    glBegin(GL_QUADS);
    emitGlyph(i, 0);
    glEnd();
    glTranslated(glyphAdvance, 0, 0);
    glEndList();
}

// Set 0 is the upper half of the picture, set 1 the lower; any larger set
// number draws as set 1, and a negative one (no caller passes one) as set 0.
int32_t firstGlyphOf(int32_t set) {
    return set >= 1 ? 128 : 0;
}

uint32_t listBaseFor(uint32_t fontBase, int32_t set) {
    return fontBase + firstGlyphOf(set) - 32;
}

// Character c (as a signed byte) is glyph first + c - 32, or -1 where the
// set has no glyph for it.
int32_t glyphOf(char c, int32_t set) {
    const int32_t glyph = firstGlyphOf(set) + static_cast<signed char>(c) - 32;
    return glyph >= 0 && glyph < glyphCount ? glyph : -1;
}

// What calling the glyph lists for the text would draw: a character with no
// glyph draws nothing and does not advance, as a call of a missing list.
void emitText(const char* text, int32_t set) {
    glBegin(GL_QUADS);
    int32_t left = 0;
    for (const char* c = text; *c != '\0'; c++) {
        const int32_t glyph = glyphOf(*c, set);
        if (glyph < 0) continue;
        emitGlyph(glyph, left);
        left += glyphAdvance;
    }
    glEnd();
}

struct TextSpace {
    float scale;  // 1 for window pixels
    int32_t width, height;
};

// The same quads in clip coordinates, where the lists' matrices put them:
// a projection from glOrtho(0, width, 0, height), a modelview scaled and
// then moved to (x, y), one more move by the advance per glyph. Each product
// and sum is rounded to single precision in the order the renderer forms it
// when it moves a matrix and multiplies the two; a glyph's size times the
// scale's clip units is exact (16 is a power of two), so how the vertex stage
// then adds it to the corner does not matter. No eye coordinates are left to
// light or fog the text by; neither is ever on when text is drawn.
void emitScaledText(const char* text, int32_t set, const TextSpace& space, int32_t x,
                    int32_t y) {
    const float s = space.scale;
    const float projectionX = 2.0f / static_cast<float>(space.width);
    const float projectionY = 2.0f / static_cast<float>(space.height);
    const float width = 16 * (projectionX * s);
    const float height = 16 * (projectionY * s);
    const float advance = s * static_cast<float>(glyphAdvance);
    float originX = s * static_cast<float>(x);
    const float bottom = projectionY * (s * static_cast<float>(y)) - 1.0f;
    glBegin(GL_TRIANGLES);
    for (const char* c = text; *c != '\0'; c++) {
        const int32_t glyph = glyphOf(*c, set);
        if (glyph < 0) continue;
        const float left = projectionX * originX - 1.0f;
        emitGlyphTriangles(glyph, left, bottom, left + width, bottom + height);
        originX = advance + originX;
    }
    glEnd();
}

// The steps both text calls share: the overlay pass with the font bound, the
// text formatted into a bounded buffer (a longer text is cut, never written
// past the buffer), its glyphs, and the state restored the way the callers
// expect: the depth test always on, the rest as on entry, and the list base
// where calling the glyph lists would have left it.
void drawText(const DrawAssets& assets, const TextSpace& space, int32_t x, int32_t y, int32_t set,
              const char* format, va_list args) {
    const GLboolean cullOn = glIsEnabled(GL_CULL_FACE);
    const GLboolean lightingOn = glIsEnabled(GL_LIGHTING);
    const GLboolean blendOn = glIsEnabled(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, assets.fontTexture.glName);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    if (space.scale == 1) glOrtho(0, space.width, 0, space.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    char text[128];
    vsnprintf(text, sizeof text, format, args);
    glListBase(listBaseFor(assets.fontBase, set));
    if (space.scale == 1) {
        glTranslated(x, y, 0);
        emitText(text, set);
    } else {
        emitScaledText(text, set, space, x, y);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    if (cullOn) glEnable(GL_CULL_FACE);
    if (lightingOn) glEnable(GL_LIGHTING);
    if (!blendOn) glDisable(GL_BLEND);
}

}  // namespace

void buildFont(DrawAssets& assets, Log& log) {
    assets.fontBase = glGenLists(256);
    // Bound for the compile only; the lists carry no binding of their own.
    glBindTexture(GL_TEXTURE_2D, assets.fontTexture.glName);
    for (int32_t i = 0; i < glyphCount; i++) compileGlyph(assets.fontBase, i);
    logWrite(log, "Font Created\n");
}

void printText(const DrawAssets& assets, int32_t x, int32_t y, int32_t set, const char* format,
               ...) {
    va_list args;
    va_start(args, format);
    drawText(assets, TextSpace{1, assets.windowWidth, assets.windowHeight}, x, y, set, format,
             args);
    va_end(args);
}

void printTextScaled(const DrawAssets& assets, float scale, int32_t orthoWidth,
                     int32_t orthoHeight, int32_t x, int32_t y, int32_t set, const char* format,
                     ...) {
    va_list args;
    va_start(args, format);
    drawText(assets, TextSpace{scale, orthoWidth, orthoHeight}, x, y, set, format, args);
    va_end(args);
}
