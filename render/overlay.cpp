// Opening and closing the 640 x 480 overlay pass.
#include "render/overlay.h"

#include <GL/gl.h>

// Both matrices are pushed, so the 3D scene's projection and the modelview
// chain come back unchanged for the next frame.
void beginOverlay(double nearPlane, double farPlane) {
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void endOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}
