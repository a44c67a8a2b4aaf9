// Drawing the current help page over the menu background.
#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "render/font.h"
#include "render/overlay.h"
#include "render/texture.h"
#include "screens/help.h"

// The keys act first, so a page key shows its page in the same frame.
void drawHelp(int32_t& page, KeyTable& keys, int32_t& screenState, const DrawAssets& assets,
              const int16_t* shownKey) {
    helpInput(page, keys, screenState);
    beginOverlay(-100, 100);
    glColor3f(1, 1, 1);
    drawQuad(0, 480, 640, 480, &assets.menuTexture);
    int32_t count = 0;
    const HelpLine* lines = helpPageLines(page, count);
    std::vector<std::string> texts;
    if (page == 2 && shownKey != nullptr) texts = playerKeysTexts(shownKey);
    for (int32_t i = 0; i < count; ++i) {
        const char* text = i < static_cast<int32_t>(texts.size()) ? texts[i].c_str() : lines[i].text;
        printTextScaled(assets, 0.9f, 640, 480, 30, lines[i].y, 0, "%s", text);
    }
    char indicator[32];
    snprintf(indicator, sizeof indicator, "Page %d/%d", page, HelpPageCount);
    int32_t x = (40 - static_cast<int32_t>(strlen(indicator))) * 16;
    printTextScaled(assets, 0.9f, 640, 480, x, 32, 0, "%s", indicator);
    endOverlay();
}
