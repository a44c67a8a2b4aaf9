// Checking a BMP file's header against its real size before it is loaded.
#include "render/bmp_header.h"

namespace {

struct BmpHeader {
    int32_t width = 0;
    int32_t height = 0;  // rows; a top-down picture gives its height as a negative number
    int32_t bitsPerPixel = 0;
    uint32_t pixelOffset = 0;
    uint64_t pixelBytes = 0;  // row size, padded to four bytes, times the rows
};

// The BMP header's fields are little-endian whatever the machine.
uint32_t read16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t read32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The OS/2 header (12 bytes) and the Windows headers from version 1 (40) to 5.
bool knownHeaderSize(uint32_t size) {
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool knownDepth(int32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A top-down picture gives a negative height; its rows count the same.
bool sizeInBounds(int32_t width, int32_t height) {
    return width > 0 && width <= MaxPictureSide && height != 0 && height >= -MaxPictureSide &&
           height <= MaxPictureSide;
}

// The size fields of the OS/2 header are unsigned 16-bit, those of the
// Windows headers signed 32-bit; only the Windows headers say how the pixels
// are stored.
BmpHeaderCheck readFields(const uint8_t* bytes, size_t count, uint32_t headerSize,
                          BmpHeader& header, uint32_t& compression) {
    compression = 0;
    if (headerSize == 12) {
        if (count < 26) return BmpTooShort;
        header.width = static_cast<int32_t>(read16(bytes + 18));
        header.height = static_cast<int32_t>(read16(bytes + 20));
        header.bitsPerPixel = static_cast<int32_t>(read16(bytes + 24));
        return BmpHeaderAccepted;
    }
    if (count < BmpHeaderBytes) return BmpTooShort;
    header.width = static_cast<int32_t>(read32(bytes + 18));
    header.height = static_cast<int32_t>(read32(bytes + 22));
    header.bitsPerPixel = static_cast<int32_t>(read16(bytes + 28));
    compression = read32(bytes + 30);
    return BmpHeaderAccepted;
}

}  // namespace

BmpHeaderCheck checkBmpHeader(const uint8_t* bytes, size_t count, uint64_t fileSize) {
    if (count < 18) return BmpTooShort;
    if (bytes[0] != 'B' || bytes[1] != 'M') return BmpNoMagic;
    const uint32_t headerSize = read32(bytes + 14);
    if (!knownHeaderSize(headerSize)) return BmpUnknownHeaderSize;
    BmpHeader read;
    uint32_t compression = 0;
    BmpHeaderCheck fields = readFields(bytes, count, headerSize, read, compression);
    if (fields != BmpHeaderAccepted) return fields;
    if (!sizeInBounds(read.width, read.height)) return BmpSizeOutOfBounds;
    if (!knownDepth(read.bitsPerPixel)) return BmpUnknownDepth;
    // 0 is plain pixels, 3 plain pixels with colour masks; compressed pixels
    // could not be measured against the file.
    if (compression != 0 && compression != 3) return BmpCompressed;
    read.pixelOffset = read32(bytes + 10);
    const uint64_t bits = uint64_t{static_cast<uint32_t>(read.width)} * read.bitsPerPixel;
    const int64_t rows = read.height < 0 ? -int64_t{read.height} : int64_t{read.height};
    read.pixelBytes = (bits + 31) / 32 * 4 * static_cast<uint64_t>(rows);
    if (read.pixelOffset < 14 + headerSize || read.pixelOffset > fileSize ||
        read.pixelBytes > fileSize - read.pixelOffset) {
        return BmpPixelsBeyondFile;
    }
    return BmpHeaderAccepted;
}
