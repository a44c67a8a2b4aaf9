// The bitmap font: 256 glyph display lists and the two printf-style text calls.
//
// Text at scale 1 is drawn as one run of quads, the same quads its glyph
// lists would draw one list at a time. Every list played back is a draw of
// its own, and Mesa's software renderer pays a fixed cost per draw far above
// what a glyph costs: the menu's eleven lines took as long as the scene under
// them. Scaled text (the help pages) still calls the lists: there each
// glyph's place is the sum of scaled advances the lists' translations round
// one by one, and a run placed at once rounds differently, enough to move
// texels.
#include "render/font.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "render/texture.h"

namespace {

constexpr int32_t glyphCount = 256;
constexpr int32_t glyphAdvance = 13;

// Glyph i's quad with its lower left corner at (left, 0): a 16 x 16 square,
// corners and texture coordinates in the order its list gives them.
void emitGlyph(int32_t i, int32_t left) {
    const float u = static_cast<float>(i % 16) / 16;
    const float v = 1 - static_cast<float>(i / 16) / 16;
    const float cell = 1.0f / 16;
    glTexCoord2f(u, v - cell);
    glVertex2i(left, 0);
    glTexCoord2f(u + cell, v - cell);
    glVertex2i(left + 16, 0);
    glTexCoord2f(u + cell, v);
    glVertex2i(left + 16, 16);
    glTexCoord2f(u, v);
    glVertex2i(left, 16);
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

// What calling the glyph lists for the text would draw: character c (as a
// signed byte) is glyph first + c - 32, and a character with no glyph there
// draws nothing and does not advance, as a call of a missing list would.
void emitText(const char* text, int32_t set) {
    glBegin(GL_QUADS);
    int32_t left = 0;
    for (const char* c = text; *c != '\0'; c++) {
        const int32_t glyph = firstGlyphOf(set) + static_cast<signed char>(*c) - 32;
        if (glyph < 0 || glyph >= glyphCount) continue;
        emitGlyph(glyph, left);
        left += glyphAdvance;
    }
    glEnd();
}

struct TextSpace {
    float scale;  // 1 for window pixels
    int32_t width, height;
};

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
    glOrtho(0, space.width, 0, space.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    char text[128];
    vsnprintf(text, sizeof text, format, args);
    if (space.scale != 1) glScalef(space.scale, space.scale, 1);
    glTranslated(x, y, 0);
    glListBase(listBaseFor(assets.fontBase, set));
    if (space.scale == 1) {
        emitText(text, set);
    } else {
        // Each character c (as a signed byte) calls list base + c.
        glCallLists(static_cast<GLsizei>(strlen(text)), GL_BYTE, text);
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
