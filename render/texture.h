// Pictures loaded from BMP files into OpenGL textures, and 2D rectangles drawn
// in the caller's overlay space, textured or in the plain current colour.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <string>

#include "platform/log.h"

struct Texture {
    uint32_t glName = 0;  // 0 until loadTexture has made the texture
    std::string path;     // data path of the picture
};

// Loads data/<fileName>, writing its progress to the log; 0, with no
// texture made, when the picture cannot be loaded.
int loadTexture(Texture& texture, const char* fileName, Log& log);
SDL_Surface* flipSurface(SDL_Surface* source);
SDL_Surface* convertSurface(SDL_Surface* source);
uint32_t getPixel(SDL_Surface* surface, int32_t x, int32_t y);
void putPixel(SDL_Surface* surface, int32_t x, int32_t y, uint32_t value);
void bindTexture(const Texture& texture);
// From x to x + width across and from top - height up to top; no texture
// (nullptr) draws in the current colour without touching texture state.
void drawQuad(int32_t x, int32_t top, int32_t width, int32_t height, const Texture* texture);
