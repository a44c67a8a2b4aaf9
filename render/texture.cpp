// Pictures from BMP files into OpenGL textures: load, mirror, swap red and blue, upload.
#include "render/texture.h"

#include <GL/gl.h>

#include <cstdio>

#include "platform/data_path.h"
#include "render/bmp_picture.h"

namespace {

SDL_Surface* createCopyOf(const SDL_Surface* source) {
    const SDL_PixelFormat* f = source->format;
    return SDL_CreateRGBSurface(source->flags, source->w, source->h, f->BitsPerPixel, f->Rmask,
                                f->Gmask, f->Bmask, f->Amask);
}

// Each is a surface of its own or null, which SDL_FreeSurface passes over.
void freeSurfaces(SDL_Surface* a, SDL_Surface* b, SDL_Surface* c) {
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    SDL_FreeSurface(c);
}

void uploadPicture(Texture& texture, const SDL_Surface* picture) {
    glGenTextures(1, &texture.glName);
    bindTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // SDL pads every row to a multiple of four bytes, as OpenGL's initial
    // unpack alignment expects.
    glTexImage2D(GL_TEXTURE_2D, 0, 3, picture->w, picture->h, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 picture->pixels);
}

}  // namespace

int loadTexture(Texture& texture, const char* fileName, Log& log) {
    texture.path = dataPath(fileName);
    SDL_Surface* loaded = loadBmpPicture(texture.path.c_str());
    logWrite(log, "Flipping %s\n", fileName);
    SDL_Surface* mirrored = flipSurface(loaded);
    logWrite(log, "Converting %s\n", fileName);
    SDL_Surface* converted = convertSurface(mirrored);
    if (converted == nullptr) {
        logWrite(log, "%d -- Error no. for getting texture\n", static_cast<int>(glGetError()));
        freeSurfaces(loaded, mirrored, converted);
        return 0;
    }
    logWrite(log, "%s--Filename\n\n", texture.path.c_str());
    uploadPicture(texture, converted);
    freeSurfaces(loaded, mirrored, converted);
    return 1;
}

SDL_Surface* flipSurface(SDL_Surface* source) {
    if (source == nullptr) return nullptr;
    SDL_Surface* copy = createCopyOf(source);
    if (copy == nullptr) return nullptr;
    // OpenGL takes the first row it is given as the bottom of the texture.
    for (int i = 0; i < source->h; i++) {
        SDL_Rect from = {0, static_cast<Sint16>(i), static_cast<Uint16>(source->w), 1};
        SDL_Rect to = {0, static_cast<Sint16>(source->h - 1 - i), 0, 0};
        if (SDL_UpperBlit(source, &from, copy, &to) != 0) {
            printf("Didnt work %d", i);
        }
    }
    return copy;
}

SDL_Surface* convertSurface(SDL_Surface* source) {
    if (source == nullptr) return nullptr;
    SDL_Surface* copy = createCopyOf(source);
    if (copy == nullptr) return nullptr;
    SDL_LockSurface(copy);
    SDL_LockSurface(source);
    for (int y = 0; y < source->h; y++) {
        for (int x = 0; x < source->w; x++) {
            Uint8 r, g, b;
            SDL_GetRGB(getPixel(source, x, y), source->format, &r, &g, &b);
            // Red and blue trade places: BMP's blue-green-red bytes become the
            // red-green-blue bytes the upload hands OpenGL.
            putPixel(copy, x, y, SDL_MapRGB(source->format, b, g, r));
        }
    }
    SDL_UnlockSurface(copy);
    SDL_UnlockSurface(source);
    return copy;
}

void bindTexture(const Texture& texture) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.glName);
}
