// The name entry screen: the prompt and the name typed so far.
#include <GL/gl.h>

#include "app/globals.h"
#include "game/game.h"
#include "render/font.h"
#include "render/overlay.h"
#include "render/texture.h"
#include "screens/high_scores.h"
#include "screens/name_entry.h"

// The frame in which Return enters the score draws nothing of this screen:
// the high score screen follows from the next frame.
void nameEntryFrame() {
    if (nameEntryInput(nameInput, keys, highScoreTable, game->score, screenState)) {
        return;
    }
    beginOverlay(-1, 1);
    glColor3f(0, 0, 0);
    drawQuad(0, 480, 640, 480, nullptr);
    glColor3f(0, 1, 0);
    printText(200, 290, 1, "Please Enter Name");
    printText(250, 270, 1, "%s", nameInput.nameBuffer);
    endOverlay();
}
