// The picture loader on any bytes: the header check, SDL's loader, the
// conversion to the upload's layout, the flip and the colour swap. A picture
// that gets through is within MaxPictureSide, and no allocation on the way is
// larger than one surface of the largest such picture.
#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "render/bmp_header.h"
#include "render/bmp_picture.h"
#include "render/texture.h"

namespace {

// Palettes, format records and SDL's row alignment on top of the pixels.
constexpr uint64_t AllocationLimit = MaxPictureBytes + 64 * 1024;

volatile size_t largestAllocation = 0;

void noteAllocation(const volatile void*, size_t size) {
    if (size > largestAllocation) largestAllocation = size;
}
void noteFree(const volatile void*) {}

void fail(const char* what, uint64_t value) {
    fprintf(stderr, "%s: %llu\n", what, static_cast<unsigned long long>(value));
    abort();
}

// What the texture upload would be given: mirrored, then red and blue swapped.
void convertLikeTheUpload(SDL_Surface* picture) {
    if (picture->w > MaxPictureSide) fail("picture wider than the bound", picture->w);
    if (picture->h > MaxPictureSide) fail("picture higher than the bound", picture->h);
    SDL_Surface* mirrored = flipSurface(picture);
    SDL_Surface* converted = convertSurface(mirrored);
    SDL_FreeSurface(converted);
    SDL_FreeSurface(mirrored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    largestAllocation = 0;
    // SDL makes no stream of no bytes.
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (stream == nullptr) return 0;
    SDL_Surface* picture = readBmpPicture(stream, size);
    SDL_RWclose(stream);
    if (picture != nullptr) {
        convertLikeTheUpload(picture);
        SDL_FreeSurface(picture);
    }
    if (largestAllocation > AllocationLimit) fail("allocation beyond the bound", largestAllocation);
    return 0;
}
