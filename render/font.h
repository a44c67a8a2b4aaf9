// The bitmap font: 256 glyph display lists cut from Font.bmp, printf-style
// text in window pixels or in a caller-chosen scaled space, and the score line.
#pragma once
#include <cstdint>

void buildFont();
void printText(int32_t x, int32_t y, int32_t set, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void printTextScaled(float scale, int32_t orthoWidth, int32_t orthoHeight, int32_t x, int32_t y,
                     int32_t set, const char* format, ...) __attribute__((format(printf, 7, 8)));
void drawScore();
