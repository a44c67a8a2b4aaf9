// The header of a BMP file, checked before SDL's loader sees the file: the
// loader trusts the size a header claims and allocates it whole, so a few
// hundred damaged bytes could otherwise ask for gigabytes.
#pragma once
#include <cstddef>
#include <cstdint>

// The largest width and height a picture may have. The program's pictures are
// 256 x 256; 4096 is within the texture size every current GL driver takes,
// and a 4096 x 4096 picture at 32 bits is 64 MiB, which keeps the copies the
// loader makes of it well within the memory of any machine that runs the game.
constexpr int32_t MaxPictureSide = 4096;
// The most bytes one surface of a picture within the bound can need: 32 bits
// per pixel, whose rows need no padding.
constexpr uint64_t MaxPictureBytes = uint64_t{MaxPictureSide} * MaxPictureSide * 4;

// How many bytes from the start of the file the check reads at most.
constexpr size_t BmpHeaderBytes = 34;

enum BmpHeaderCheck {
    BmpHeaderAccepted = 0,
    BmpTooShort,           // fewer bytes than the header needs
    BmpNoMagic,            // does not start with "BM"
    BmpUnknownHeaderSize,  // not one of the header sizes BMP files use
    BmpSizeOutOfBounds,    // width or height zero, negative or above MaxPictureSide
    BmpUnknownDepth,       // bits per pixel not 1, 4, 8, 16, 24 or 32
    BmpCompressed,         // run-length or other compressed pixels
    BmpPixelsBeyondFile,   // the pixel rows the header claims do not fit in the file
};

// Checks the first count bytes of a file of fileSize bytes (count may be more
// or less than BmpHeaderBytes).
BmpHeaderCheck checkBmpHeader(const uint8_t* bytes, size_t count, uint64_t fileSize);
