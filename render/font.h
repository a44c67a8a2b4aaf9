// The bitmap font: 256 glyph display lists cut from Font.bmp, printf-style
// text in window pixels or in a caller-chosen scaled space, and the score line.
#pragma once
#include <cstdint>

#include "platform/log.h"
#include "render/draw_assets.h"

// Compiles the glyph lists under assets.fontTexture into assets.fontBase.
void buildFont(DrawAssets& assets, Log& log);
void printText(const DrawAssets& assets, int32_t x, int32_t y, int32_t set, const char* format,
               ...) __attribute__((format(printf, 5, 6)));
void printTextScaled(const DrawAssets& assets, float scale, int32_t orthoWidth,
                     int32_t orthoHeight, int32_t x, int32_t y, int32_t set, const char* format,
                     ...) __attribute__((format(printf, 8, 9)));
// "Score: <score>" at the foot of the window, in the caller's colour.
void drawScore(const DrawAssets& assets, int32_t score);
