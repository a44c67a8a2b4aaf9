// Reading a BMP file into a surface in the layout the texture upload takes
// (24 bits, blue-green-red in memory), but only once its header has passed
// checkBmpHeader: SDL's loader allocates whatever size a header claims.
#pragma once
#include <SDL.h>
#include <cstdint>

// Reads the picture that takes up the size bytes of stream from its current
// position. Null when the header is refused or SDL cannot load the picture.
// The caller keeps the stream and frees the surface.
SDL_Surface* readBmpPicture(SDL_RWops* stream, uint64_t size);

// The picture in the file at path; null when the path is missing, or as
// above. A named pipe, a device or a directory has no size a header fits in
// and is refused without waiting for anything to arrive.
SDL_Surface* loadBmpPicture(const char* path);
