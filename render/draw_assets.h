// What the drawing needs besides the game: the two pictures, the font's glyph
// lists and the window size that text in window pixels is placed in. The
// program owns one; a test may build its own.
#pragma once
#include <cstdint>

#include "render/texture.h"

struct DrawAssets {
    Texture fontTexture;
    Texture menuTexture;
    uint32_t fontBase = 0;  // the first of the 256 glyph lists; 0 before buildFont
    // The window size read at start-up, never updated on resize: printText's
    // pixel space, and the score line's x.
    int32_t windowWidth = 640;
    int32_t windowHeight = 480;
};
