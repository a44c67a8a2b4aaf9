// The BMP header check: what it lets through to SDL's loader and what it
// stops, one case per check, each at its edge.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/bmp_header.h"

namespace {

// Writes the low byte first, as BMP stores its numbers: 4097 in two bytes becomes 0x01, 0x10. Bits
// above the given size are dropped, and the vector must already reach at + size.
void put(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; i++) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The defaults describe a valid 16 x 16 picture whose pixels start at 54, right after the 14-byte
// file header and the 40-byte info header. The sides are 64 bits wide so that a case can hold
// negative and very large values alike; header() cuts them to the width of the stored field, where
// -4096 becomes its two's complement pattern.
struct Fields {
    int64_t width = 16, height = 16;
    uint32_t bits = 24, compression = 0;
    uint32_t headerSize = 40;
    uint32_t offset = 54;
};

// The file header and the first fields of the info header; the check reads no more.
std::vector<uint8_t> header(const Fields& f) {
    std::vector<uint8_t> bytes(BmpHeaderBytes, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(bytes, 10, f.offset, 4);
    put(bytes, 14, f.headerSize, 4);
    // The 12-byte header has two-byte sides, which moves the plane count and depth to 22 and 24,
    // and it has no compression field. 65535 is the widest picture it can state.
    if (f.headerSize == 12) {
        put(bytes, 18, static_cast<uint32_t>(f.width), 2);
        put(bytes, 20, static_cast<uint32_t>(f.height), 2);
        put(bytes, 22, 1, 2);
        put(bytes, 24, f.bits, 2);
        return bytes;
    }
    put(bytes, 18, static_cast<uint32_t>(f.width), 4);
    put(bytes, 22, static_cast<uint32_t>(f.height), 4);
    put(bytes, 26, 1, 2);
    put(bytes, 28, f.bits, 2);
    put(bytes, 30, f.compression, 4);
    return bytes;
}

// The inverse of put: it starts at the highest byte and shifts each lower one in, so 00 01 00 00
// gives 256.
uint32_t readLittle(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; i--) value = value << 8 | bytes[at + i];
    return value;
}

// Takes a plain function pointer, which a lambda without captures converts to, so each case names
// only the fields that differ from the valid default.
Fields with(void (*change)(Fields&)) {
    Fields f;
    change(f);
    return f;
}

// Some cases break more than one rule and so fix which answer wins: 8 x 1,795,162,114 in 619 bytes
// must be refused for its size, not for the pixels the file lacks.
TEST(BmpHeader, TableOfHeaders) {
    const uint64_t big = uint64_t{1} << 40;  // a file size that never limits
    // A row of 16 pixels at 3 bytes is 48 bytes, already a multiple of four, so 16 rows after the
    // 54 header bytes end at 822 with no padding.
    const uint64_t sixteenSquare = 54 + 16 * 48;
    struct Case {
        const char* what;
        Fields fields;
        uint64_t fileSize;
        BmpHeaderCheck want;
    } cases[] = {
        {"16 x 16 at 24 bits, pixels exactly to the end", Fields{}, sixteenSquare, BmpHeaderAccepted},
        {"one byte short of the last row", Fields{}, sixteenSquare - 1, BmpPixelsBeyondFile},
        {"the issue's 46341 x 46341", with([](Fields& f) { f.width = f.height = 46341; }), big,
         BmpSizeOutOfBounds},
        {"8 x 1,795,162,114 at 8 bits", with([](Fields& f) { f.width = 8, f.height = 1795162114, f.bits = 8; }),
         619, BmpSizeOutOfBounds},
        {"4096 x 4096 in a big enough file", with([](Fields& f) { f.width = f.height = 4096; }), big,
         BmpHeaderAccepted},
        {"4096 x 4096 in a 166-byte file", with([](Fields& f) { f.width = f.height = 4096; }), 166,
         BmpPixelsBeyondFile},
        {"4097 wide", with([](Fields& f) { f.width = 4097; }), big, BmpSizeOutOfBounds},
        {"4097 high", with([](Fields& f) { f.height = 4097; }), big, BmpSizeOutOfBounds},
        {"top-down, 4096 rows", with([](Fields& f) { f.height = -4096; }), big, BmpHeaderAccepted},
        {"top-down, 4097 rows", with([](Fields& f) { f.height = -4097; }), big, BmpSizeOutOfBounds},
        {"height -2^31", with([](Fields& f) { f.height = INT32_MIN; }), big, BmpSizeOutOfBounds},
        {"zero width", with([](Fields& f) { f.width = 0; }), big, BmpSizeOutOfBounds},
        {"zero height", with([](Fields& f) { f.height = 0; }), big, BmpSizeOutOfBounds},
        {"negative width", with([](Fields& f) { f.width = -16; }), big, BmpSizeOutOfBounds},
        {"OS/2 header, 16 x 16", with([](Fields& f) { f.headerSize = 12, f.offset = 26; }), 26 + 16 * 48,
         BmpHeaderAccepted},
        {"OS/2 header, 65535 wide", with([](Fields& f) { f.headerSize = 12, f.offset = 26, f.width = 65535; }),
         big, BmpSizeOutOfBounds},
        {"version 5 header", with([](Fields& f) { f.headerSize = 124, f.offset = 138; }), big, BmpHeaderAccepted},
        {"header size 0", with([](Fields& f) { f.headerSize = 0; }), big, BmpUnknownHeaderSize},
        {"header size 2^32 - 1", with([](Fields& f) { f.headerSize = UINT32_MAX; }), big, BmpUnknownHeaderSize},
        {"2 bits per pixel", with([](Fields& f) { f.bits = 2; }), big, BmpUnknownDepth},
        {"0 bits per pixel", with([](Fields& f) { f.bits = 0; }), big, BmpUnknownDepth},
        {"run-length 8 bits", with([](Fields& f) { f.bits = 8, f.compression = 1; }), big, BmpCompressed},
        {"colour masks", with([](Fields& f) { f.bits = 32, f.compression = 3, f.offset = 66; }), big,
         BmpHeaderAccepted},
        {"pixels before the header's end", with([](Fields& f) { f.offset = 53; }), big, BmpPixelsBeyondFile},
        {"pixels past the file's end", with([](Fields& f) { f.offset = 4000; }), 3999, BmpPixelsBeyondFile},
        {"offset 2^32 - 1 at the very end", with([](Fields& f) { f.offset = UINT32_MAX; }), UINT32_MAX,
         BmpPixelsBeyondFile},
        // Three pixels at 24 bits are 9 bytes, padded to a row of 12.
        {"rows padded to four bytes", with([](Fields& f) { f.width = 3, f.height = 1; }), 54 + 12,
         BmpHeaderAccepted},
        {"padding counted", with([](Fields& f) { f.width = 3, f.height = 2; }), 54 + 23, BmpPixelsBeyondFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = header(c.fields);
        // The file size is passed apart from the bytes, so a case can claim a file of 2^40 bytes
        // while only the header exists in memory.
        EXPECT_EQ(checkBmpHeader(bytes.data(), bytes.size(), c.fileSize), c.want);
    }
}

// The header is valid at first, so the two short lengths alone must cause the refusal. Afterwards
// only the second letter is changed, which a check of the first letter alone would let through.
TEST(BmpHeader, ShortOrForeignStartsAreRefused) {
    std::vector<uint8_t> bytes = header(Fields{});
    EXPECT_EQ(checkBmpHeader(bytes.data(), 0, 0), BmpTooShort);
    EXPECT_EQ(checkBmpHeader(bytes.data(), BmpHeaderBytes - 1, 1000), BmpTooShort);
    bytes[1] = 'A';
    EXPECT_EQ(checkBmpHeader(bytes.data(), bytes.size(), 1000), BmpNoMagic);
}

TEST(BmpHeader, ShippedPicturesAreAccepted) {
    for (const char* name : {"Font.bmp", "MenuTex.bmp"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(CUBEWELL_SOURCE_DIR) + "/data/" + name, std::ios::binary);
        // The parentheses around the first iterator keep this line from being read as a function
        // declaration.
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A picture that cannot be opened reads as an empty vector; stopping here keeps readLittle
        // from indexing past its end.
        ASSERT_GT(file.size(), BmpHeaderBytes);
        EXPECT_EQ(checkBmpHeader(file.data(), file.size(), file.size()), BmpHeaderAccepted);
        // The pictures are the 256 x 256 at 24 bits the texture upload is made for.
        EXPECT_EQ(readLittle(file, 18, 4), 256u);
        // Read as unsigned, a top-down height of -256 would come out as 4294967040, so this also
        // requires the rows to be stored bottom-up.
        EXPECT_EQ(readLittle(file, 22, 4), 256u);
        EXPECT_EQ(readLittle(file, 28, 2), 24u);
    }
}

}  // namespace
