// A BMP file into a surface: header check, SDL's loader, then the upload's layout.
#include "render/bmp_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "render/bmp_header.h"

namespace {

// The layout of a 24-bit BMP as SDL loads it: blue, green, red in memory.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
constexpr Uint32 bmpRedMask = 0xFF0000, bmpGreenMask = 0x00FF00, bmpBlueMask = 0x0000FF;
#else
constexpr Uint32 bmpRedMask = 0x0000FF, bmpGreenMask = 0x00FF00, bmpBlueMask = 0xFF0000;
#endif

bool hasBmpLayout(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 3 && f->Rmask == bmpRedMask && f->Gmask == bmpGreenMask &&
           f->Bmask == bmpBlueMask;
}

// The upload takes three bytes per pixel. A picture of any other depth (a
// palette, 16 or 32 bits, say a replaced MenuTex.bmp) would make it read past
// the pixels, so it is first brought into the layout of a 24-bit BMP. Returns
// the picture itself when it already has that layout, a new surface (the
// caller frees both) otherwise, or null when no copy can be made.
SDL_Surface* toBmpLayout(SDL_Surface* picture) {
    if (picture == nullptr || hasBmpLayout(picture)) return picture;
    SDL_Surface* layout =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, bmpRedMask, bmpGreenMask, bmpBlueMask, 0);
    if (layout == nullptr) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurface(picture, layout->format, SDL_SWSURFACE);
    SDL_FreeSurface(layout);
    return converted;
}

bool headerAccepted(SDL_RWops* stream, uint64_t size) {
    const int start = SDL_RWtell(stream);
    uint8_t bytes[BmpHeaderBytes];
    const int count = SDL_RWread(stream, bytes, 1, sizeof bytes);
    const bool accepted =
        count > 0 && checkBmpHeader(bytes, static_cast<size_t>(count), size) == BmpHeaderAccepted;
    SDL_RWseek(stream, start, RW_SEEK_SET);
    return accepted;
}

}  // namespace

SDL_Surface* readBmpPicture(SDL_RWops* stream, uint64_t size) {
    if (stream == nullptr || !headerAccepted(stream, size)) return nullptr;
    SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 0);
    SDL_Surface* picture = toBmpLayout(loaded);
    if (picture != loaded) SDL_FreeSurface(loaded);
    return picture;
}

SDL_Surface* loadBmpPicture(const char* path) {
    // Opening a named pipe for reading waits for a writer, for ever if none
    // comes: the open must not wait. Whatever is not a regular file then has
    // no size to hold a header's claim (or cannot be read), so the header
    // check refuses it.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status;
    FILE* file = fstat(fd, &status) == 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, 1);
    if (stream == nullptr) {
        fclose(file);
        return nullptr;
    }
    SDL_Surface* picture = readBmpPicture(stream, static_cast<uint64_t>(status.st_size));
    SDL_RWclose(stream);
    return picture;
}
