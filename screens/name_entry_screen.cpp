// The name entry screen: the prompt and the name typed so far.
#include <GL/gl.h>

#include "files/high_scores.h"
#include "render/font.h"
#include "render/overlay.h"
#include "render/texture.h"
#include "screens/name_entry.h"

// The frame in which Return enters the score draws nothing of this screen:
// the high score screen follows from the next frame.
void nameEntryFrame(NameInput& entry, KeyTable& keys, HighScoreTable& table, int32_t score,
                    int32_t& screenState, const DrawAssets& assets, HighScoreReplays* replays,
                    const Replay* replay, char padLetter) {
    if (nameEntryInput(entry, keys, table, score, screenState, replays, replay)) {
        return;
    }
    beginOverlay(-1, 1);
    glColor3f(0, 0, 0);
    drawQuad(0, 480, 640, 480, nullptr);
    glColor3f(0, 1, 0);
    printText(assets, 200, 290, 1, "Please Enter Name");
    printText(assets, 250, 270, 1, "%s", entry.nameBuffer);
    // Yellow, one glyph advance (13 pixels) after each character typed, and
    // only while there is room for it.
    if (padLetter != 0 && entry.nameLength < MaxNameLength) {
        glColor3f(1, 1, 0);
        printText(assets, 250 + 13 * entry.nameLength, 270, 1, "%c", padLetter);
        glColor3f(0, 1, 0);
    }
    endOverlay();
}
