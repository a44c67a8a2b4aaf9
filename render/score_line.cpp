// The score line, drawn every frame over the scene whatever the screen.
#include <GL/gl.h>

#include "app/globals.h"
#include "game/game.h"
#include "render/font.h"
#include "render/texture.h"

void drawScore() {
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Enables texturing; the text call binds the font over the menu picture.
    bindTexture(menuTexture);
    // The line starts at x = the window's height (480 in a 640 x 480 window),
    // in the caller's colour.
    printText(screenHeight, 0, 1, "Score: %d", game != nullptr ? game->score : 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}
