// The bitmap font: 256 glyph display lists and the two printf-style text calls.
#include "render/font.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "render/texture.h"

namespace {

// Every glyph is a 16 x 16 square followed by a 13-unit advance, so
// neighbouring glyphs overlap by 3 units, the later drawn over the earlier.
void compileGlyph(uint32_t fontBase, int32_t i) {
    const float u = static_cast<float>(i % 16) / 16;
    const float v = 1 - static_cast<float>(i / 16) / 16;
    const float cell = 1.0f / 16;
    glNewList(fontBase + i, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(u, v - cell);
    glVertex2i(0, 0);
    glTexCoord2f(u + cell, v - cell);
    glVertex2i(16, 0);
    glTexCoord2f(u + cell, v);
    glVertex2i(16, 16);
    glTexCoord2f(u, v);
    glVertex2i(0, 16);
    glEnd();
    glTranslated(13, 0, 0);
    glEndList();
}

// Set 0 is the upper half of the picture, set 1 the lower; any larger set
// number draws as set 1, and a negative one (no caller passes one) as set 0.
uint32_t listBaseFor(uint32_t fontBase, int32_t set) {
    const uint32_t s = set >= 1 ? 1 : 0;
    return s * 128 + fontBase - 32;
}

struct TextSpace {
    float scale;  // 1 for window pixels
    int32_t width, height;
};

// The steps both text calls share: the overlay pass with the font bound, the
// text formatted into a bounded buffer (a longer text is cut, never written
// past the buffer), one list call per character, and the state restored the
// way the callers expect: the depth test always on, the rest as on entry.
void drawText(const DrawAssets& assets, const TextSpace& space, int32_t x, int32_t y, int32_t set, const char* format,
              va_list args) {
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
    // Each character c (as a signed byte) calls list base + c.
    glCallLists(static_cast<GLsizei>(strlen(text)), GL_BYTE, text);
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
    for (int32_t i = 0; i < 256; i++) compileGlyph(assets.fontBase, i);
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
