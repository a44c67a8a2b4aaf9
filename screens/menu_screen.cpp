// Drawing the main menu over the scene, after its keys have been handled.
#include <GL/gl.h>

#include "render/font.h"
#include "render/overlay.h"
#include "render/texture.h"
#include "screens/menu.h"

namespace {

// A line drawn smaller keeps the centre and the baseline of the others; the
// scaled text places its corner at the scale times the point given. At full
// size this is menuLineX and y unchanged.
void drawMenuLine(const DrawAssets& assets, const char* text, int32_t y) {
    const float scale = menuLineScale(text);
    const float centre = static_cast<float>(menuLineX(text)) +
                         static_cast<float>(menuLineWidth(text)) / 2;
    const float left = centre - scale * static_cast<float>(menuLineWidth(text)) / 2;
    printTextScaled(assets, scale, 640, 480, static_cast<int32_t>(left / scale),
                    static_cast<int32_t>(static_cast<float>(y) / scale), 1, "%s", text);
}

}  // namespace

// The keys act first, so the frame of a press already shows its effect. The
// colour of the last line stays current afterwards.
void Menu::drawMenu(KeyTable& keys, Game& game, int32_t& screenState, int32_t& quitRequested,
                    const DrawAssets& assets) {
    menuInput(keys, game, screenState, quitRequested);
    beginOverlay(-100, 100);
    glColor3f(1, 1, 1);
    drawQuad(215, 470, 224, 480, &assets.menuTexture);
    const int32_t last = daily != DailyHidden ? MenuDaily : MenuLineCount - 1;
    for (int32_t line = 0; line <= last; ++line) {
        if (line == cursor) {
            glColor3f(0, 1, 0);
        } else {
            glColor3f(1, 0, 0);
        }
        char text[64];
        menuLineText(game, line, text, sizeof text);
        drawMenuLine(assets, text, menuLineY(line));
    }
    endOverlay();
}
