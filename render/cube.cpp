// One axis-aligned box as six quads, upper face first.
#include "render/cube.h"

#include <GL/gl.h>

void drawCube(float x, float y, float z, float sx, float sy, float sz) {
    const float x1 = x + sx;
    const float y1 = y + sy;
    const float zb = z - sz;
    // Each face follows its outline corner by corner, so in line mode it shows
    // as its four edges. The face order matters to the translucent drop guide,
    // whose faces are blended in this order under the depth test.
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);  // upper face
    glVertex3f(x, y1, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x1, y, z);
    glVertex3f(x, y, z);
    glNormal3f(0, 1, 0);  // face y1
    glVertex3f(x, y1, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x1, y1, zb);
    glVertex3f(x, y1, zb);
    glNormal3f(0, 0, -1);  // lower face
    glVertex3f(x, y1, zb);
    glVertex3f(x1, y1, zb);
    glVertex3f(x1, y, zb);
    glVertex3f(x, y, zb);
    glNormal3f(0, -1, 0);  // face y
    glVertex3f(x, y, z);
    glVertex3f(x1, y, z);
    glVertex3f(x1, y, zb);
    glVertex3f(x, y, zb);
    glNormal3f(-1, 0, 0);  // face x
    glVertex3f(x, y1, z);
    glVertex3f(x, y1, zb);
    glVertex3f(x, y, zb);
    glVertex3f(x, y, z);
    glNormal3f(1, 0, 0);  // face x1
    glVertex3f(x1, y1, z);
    glVertex3f(x1, y1, zb);
    glVertex3f(x1, y, zb);
    glVertex3f(x1, y, z);
    glEnd();
}
