// The score line, drawn every frame over the scene whatever the screen.
#include "render/font.h"
#include "render/overlay.h"
#include "render/texture.h"

void drawScore(const DrawAssets& assets, int32_t score) {
    beginOverlay(-100, 100);
    // Enables texturing; the text call binds the font over the menu picture.
    bindTexture(assets.menuTexture);
    // The line starts at x = the window's height (480 in a 640 x 480 window),
    // in the caller's colour.
    printText(assets, assets.windowHeight, 0, 1, "Score: %d", score);
    endOverlay();
}
