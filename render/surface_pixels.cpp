// Reading and writing one pixel of an SDL surface of 1 to 4 bytes per pixel.
#include <cstring>

#include "render/texture.h"

namespace {

// Rows are pitch bytes apart, which can exceed the pixels' own bytes because of padding. With
// 3-byte pixels and a pitch of 12, pixel (2, 1) starts at byte 18. Nothing is range-checked, so x
// and y must lie inside the surface.
Uint8* pixelAddress(SDL_Surface* surface, int32_t x, int32_t y) {
    return static_cast<Uint8*>(surface->pixels) + y * surface->pitch +
           x * surface->format->BytesPerPixel;
}

}  // namespace

uint32_t getPixel(SDL_Surface* surface, int32_t x, int32_t y) {
    const Uint8* p = pixelAddress(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1:
        return p[0];
    case 2: {
        Uint16 word;
        // Copying the bytes avoids an unaligned or wrongly typed read and keeps the machine's byte
        // order.
        memcpy(&word, p, sizeof word);
        return word;
    }
    case 3:
        // Always in little-endian order, whatever the machine's.
        return p[0] | (p[1] << 8) | (p[2] << 16);
    case 4: {
        Uint32 word;
        memcpy(&word, p, sizeof word);
        return word;
    }
    default:
        return 0;
    }
}

void putPixel(SDL_Surface* surface, int32_t x, int32_t y, uint32_t value) {
    Uint8* p = pixelAddress(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1:
        p[0] = static_cast<Uint8>(value);
        break;
    case 2: {
        const Uint16 word = static_cast<Uint16>(value);
        memcpy(p, &word, sizeof word);
        break;
    }
    case 3:
        // Lowest byte first, matching getPixel: 0x123456 is stored as 56, 34, 12, and bits above
        // 24 are dropped.
        p[0] = static_cast<Uint8>(value);
        p[1] = static_cast<Uint8>(value >> 8);
        p[2] = static_cast<Uint8>(value >> 16);
        break;
    case 4:
        memcpy(p, &value, sizeof value);
        break;
    default:
        break;
    }
}
