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
const Face faces[CubeFaceCount] = {
    {{0, 0, 1}, {2, 3, 1, 0}},   // upper face
    {{0, 1, 0}, {2, 3, 7, 6}},   // face y + sy
    {{0, 0, -1}, {6, 7, 5, 4}},  // lower face
    {{0, -1, 0}, {0, 1, 5, 4}},  // face y
    {{-1, 0, 0}, {2, 6, 4, 0}},  // face x
    {{1, 0, 0}, {3, 7, 5, 1}},   // face x + sx
};

}  // namespace

void cubeFaceCorners(const Box& box, CubeFace face, float corners[4][3]) {
    // Each sum formed once, as the documented drawing forms it.
    const float xs[2] = {box.x, box.x + box.sx};
    const float ys[2] = {box.y, box.y + box.sy};
    const float zs[2] = {box.z, box.z - box.sz};
    for (int c = 0; c < 4; c++) {
        const int corner = faces[face].corners[c];
        corners[c][0] = xs[corner & 1];
        corners[c][1] = ys[(corner >> 1) & 1];
        corners[c][2] = zs[(corner >> 2) & 1];
    }
}

void drawCube(float x, float y, float z, float sx, float sy, float sz) {
    const Box box{x, y, z, sx, sy, sz};
    glBegin(GL_QUADS);
    for (int f = 0; f < CubeFaceCount; f++) {
        const Face& face = faces[f];
        glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
        float corners[4][3];
        cubeFaceCorners(box, static_cast<CubeFace>(f), corners);
        for (const float* v : corners) glVertex3f(v[0], v[1], v[2]);
    }
    glEnd();
}
