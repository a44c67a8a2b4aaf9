// The high score screen: the table in green on black, Escape back to the menu.
#include "screens/high_score_screen.h"

#include <GL/gl.h>

#include "game/screen_state.h"
#include "render/font.h"
#include "render/overlay.h"
#include "render/texture.h"

void highScoreInput(KeyTable& keys, int32_t& screenState) {
    if (keyFires(keys, KeyEscape)) {
        screenState = MenuScreen;
    }
}

// Text is placed in window pixels from the top of the start-up window size;
// the scores follow their names rather than standing in a column.
void beginTablePage(KeyTable& keys, int32_t& screenState, const DrawAssets& assets) {
    beginOverlay(-1, 1);
    glColor3f(0, 0, 0);
    drawQuad(0, 480, 640, 480, nullptr);
    glColor3f(0, 1, 0);
    highScoreInput(keys, screenState);
    printText(assets, 10, assets.windowHeight - 25, 0, "____    _____");
    printText(assets, 10, assets.windowHeight - 20, 0, "Name    Score");
}

int32_t tableRowY(const DrawAssets& assets, int32_t row) {
    return assets.windowHeight - 46 - 32 * row;
}

void drawHighScores(const HighScoreTable& table, KeyTable& keys, int32_t& screenState,
                    const DrawAssets& assets, int32_t padPlace) {
    beginTablePage(keys, screenState, assets);
    for (int32_t i = 0; i < 10; ++i) {
        if (i == padPlace) glColor3f(1, 1, 0);
        printText(assets, 10, tableRowY(assets, i), 0, "%d)%s   %d", i + 1, table.names[i],
                  table.scores[i]);
        if (i == padPlace) glColor3f(0, 1, 0);
    }
    endOverlay();
}
