// One axis-aligned box as six quads, upper face first.
#include "render/cube.h"

#include <GL/gl.h>

namespace {

// A box corner by three bits: 1 takes x + sx, 2 takes y + sy, 4 takes the
// lower face z - sz (else the upper face z).
struct Face {
    float normal[3];
    int corners[4];
};

// Each face follows its outline corner by corner, so in line mode it shows
// as its four edges. The order of the faces matters to the translucent drop
// guide, whose faces are blended in this order under the depth test.
const Face faces[6] = {
    {{0, 0, 1}, {2, 3, 1, 0}},   // upper face
    {{0, 1, 0}, {2, 3, 7, 6}},   // face y + sy
    {{0, 0, -1}, {6, 7, 5, 4}},  // lower face
    {{0, -1, 0}, {0, 1, 5, 4}},  // face y
    {{-1, 0, 0}, {2, 6, 4, 0}},  // face x
    {{1, 0, 0}, {3, 7, 5, 1}},   // face x + sx
};

}  // namespace

void drawCube(float x, float y, float z, float sx, float sy, float sz) {
    const float xs[2] = {x, x + sx};
    const float ys[2] = {y, y + sy};
    const float zs[2] = {z, z - sz};
    glBegin(GL_QUADS);
    for (const Face& face : faces) {
        glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
        for (int corner : face.corners) {
            glVertex3f(xs[corner & 1], ys[(corner >> 1) & 1], zs[(corner >> 2) & 1]);
        }
    }
    glEnd();
}
