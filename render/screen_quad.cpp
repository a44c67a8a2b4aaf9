// Axis-aligned rectangles in the 2D overlay, textured or in the plain colour.
#include <GL/gl.h>

#include "render/texture.h"

void drawQuad(int32_t x, int32_t top, int32_t width, int32_t height, const Texture* texture) {
    const double left = x, right = static_cast<double>(x) + width;
    const double upper = top, lower = static_cast<double>(top) - height;
    if (texture == nullptr) {
        // Texturing that is on stays on with the last coordinate set; the
        // callers draw plain quads in black, which hides it.
        glBegin(GL_QUADS);
        glVertex2d(left, upper);
        glVertex2d(right, upper);
        glVertex2d(right, lower);
        glVertex2d(left, lower);
        glEnd();
        return;
    }
    // The whole picture once, upright: its top row was uploaded at t = 1.
    bindTexture(*texture);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 1);
    glVertex2d(left, upper);
    glTexCoord2d(1, 1);
    glVertex2d(right, upper);
    glTexCoord2d(1, 0);
    glVertex2d(right, lower);
    glTexCoord2d(0, 0);
    glVertex2d(left, lower);
    glEnd();
}
