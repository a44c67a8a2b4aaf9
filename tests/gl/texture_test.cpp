// Pictures from BMP files as textures: upright, red and blue in place, in any
// BMP depth; the failure path; pixel access; screen quads.
#include <GL/gl.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "gl/gl_window.h"
#include "platform/log.h"
#include "render/texture.h"
#include "unit/scratch_dir.h"

using gltest::FeedbackPrimitive;
using gltest::near;
using gltest::Rgb;
using gltest::show;

namespace {

struct Colour {
    uint8_t r, g, b;
};

void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A BI_RGB Windows bitmap of the given depth; rows are given top first and
// stored bottom first, each padded to four bytes. An 8-bit picture gets a
// palette of the colours in the order they first appear.
std::string bmpFile(int width, const std::vector<std::vector<Colour>>& rowsTopFirst, int bpp) {
    const int height = static_cast<int>(rowsTopFirst.size());
    std::vector<Colour> palette;
    auto indexOf = [&](const Colour& c) {
        for (size_t i = 0; i < palette.size(); i++) {
            if (palette[i].r == c.r && palette[i].g == c.g && palette[i].b == c.b) return i;
        }
        palette.push_back(c);
        return palette.size() - 1;
    };
    std::string pixels;
    for (int row = height - 1; row >= 0; row--) {
        std::string line;
        for (const Colour& c : rowsTopFirst[row]) {
            if (bpp == 8) line += static_cast<char>(indexOf(c));
            if (bpp == 16) put16(line, ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
            if (bpp == 24 || bpp == 32) line += {static_cast<char>(c.b), static_cast<char>(c.g),
                                                 static_cast<char>(c.r)};
            if (bpp == 32) line += '\0';
        }
        while (line.size() % 4 != 0) line += '\0';
        pixels += line;
    }
    const uint32_t paletteBytes = bpp == 8 ? 256 * 4 : 0;
    const uint32_t offset = 14 + 40 + paletteBytes;
    std::string file = "BM";
    put32(file, offset + static_cast<uint32_t>(pixels.size()));
    put32(file, 0);
    put32(file, offset);
    put32(file, 40);
    put32(file, static_cast<uint32_t>(width));
    put32(file, static_cast<uint32_t>(height));
    put16(file, 1);
    put16(file, static_cast<uint32_t>(bpp));
    put32(file, 0);  // BI_RGB
    put32(file, static_cast<uint32_t>(pixels.size()));
    put32(file, 2835);
    put32(file, 2835);
    put32(file, bpp == 8 ? 256 : 0);
    put32(file, 0);
    if (bpp == 8) {
        for (size_t i = 0; i < 256; i++) {
            Colour c = i < palette.size() ? palette[i] : Colour{0, 0, 0};
            file += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r), '\0'};
        }
    }
    return file + pixels;
}

// Four rows: red (stored as the bytes 0, 0, 255) on top, green, green, blue at the bottom.
std::string redTopBlueBottom(int bpp) {
    const Colour red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    return bmpFile(4, {{red, red, red, red}, {green, green, green, green},
                       {green, green, green, green}, {blue, blue, blue, blue}},
                   bpp);
}

// A scratch working directory with its own data/, and the program's log
// written to a file there while the test runs.
class TextureTest : public GLTest, protected ScratchDir {
protected:
    void SetUp() override {
        GLTest::SetUp();
        enterScratchDir();
        log.file = fopen("log.txt", "w");
    }
    void TearDown() override {
        fclose(log.file);
        leaveScratchDir();
    }
    std::string logText() {
        fflush(log.file);
        return readFile("log.txt");
    }
    static void writeData(const char* name, const std::string& contents) {
        writeFile(std::string("data/") + name, contents);
    }
    // The whole window as the 640 x 480 overlay, the quad over all of it.
    static void drawFullScreen(const Texture* texture) {
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 640, 0, 480, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawQuad(0, 480, 640, 480, texture);
    }

    Log log;
};

}  // namespace

TEST_F(TextureTest, PictureShowsUprightWithRedAndBlueInPlaceInEveryBmpDepth) {
    // A 24-bit picture is the kind the program ships; 8, 16 and 32 bits are
    // what a player might put in its place, and must neither read past the
    // pixels nor come out in the wrong colours.
    for (int bpp : {24, 8, 16, 32}) {
        SCOPED_TRACE(bpp);
        writeData("Pic.bmp", redTopBlueBottom(bpp));
        Texture texture;
        EXPECT_EQ(loadTexture(texture, "Pic.bmp", log), 1);
        EXPECT_NE(texture.glName, 0u);
        EXPECT_EQ(texture.path, "data/Pic.bmp");
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        drawFullScreen(&texture);
        // Each picture row covers 120 window rows; read their middles.
        Rgb top = gltest::readPixel(320, 420), bottom = gltest::readPixel(320, 60);
        EXPECT_TRUE(near(top, 255, 0, 0)) << show(top);
        EXPECT_TRUE(near(bottom, 0, 0, 255)) << show(bottom);
        EXPECT_TRUE(near(gltest::readPixel(320, 240 + 60), 0, 255, 0));
    }
    EXPECT_EQ(logText(),
              "Flipping Pic.bmp\nConverting Pic.bmp\ndata/Pic.bmp--Filename\n\n"
              "Flipping Pic.bmp\nConverting Pic.bmp\ndata/Pic.bmp--Filename\n\n"
              "Flipping Pic.bmp\nConverting Pic.bmp\ndata/Pic.bmp--Filename\n\n"
              "Flipping Pic.bmp\nConverting Pic.bmp\ndata/Pic.bmp--Filename\n\n");
}

TEST_F(TextureTest, LoadedTextureIsBoundWithItsFilters) {
    writeData("Pic.bmp", redTopBlueBottom(24));
    Texture texture;
    glDisable(GL_TEXTURE_2D);
    ASSERT_EQ(loadTexture(texture, "Pic.bmp", log), 1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0, wrapS = 0, wrapT = 0, mag = 0, min = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    EXPECT_EQ(static_cast<GLuint>(bound), texture.glName);
    EXPECT_EQ(wrapS, GL_REPEAT);
    EXPECT_EQ(wrapT, GL_REPEAT);
    EXPECT_EQ(mag, GL_LINEAR);
    EXPECT_EQ(min, GL_NEAREST);
}

TEST_F(TextureTest, MissingPictureIsLoggedAndDrawsPlainQuads) {
    Texture texture;
    EXPECT_EQ(loadTexture(texture, "Missing.bmp", log), 0);
    EXPECT_EQ(texture.glName, 0u);
    EXPECT_EQ(logText(),
              "Flipping Missing.bmp\nConverting Missing.bmp\n0 -- Error no. for getting texture\n");
    glColor3f(1, 1, 0);
    drawFullScreen(&texture);
    Rgb p = gltest::readPixel(100, 100);
    EXPECT_TRUE(near(p, 255, 255, 0)) << show(p);
}

// Each is refused before SDL's loader allocates anything it claims: the
// failure path is the one of a missing picture, and it is taken at once.
TEST_F(TextureTest, FilesThatAreNoUsablePictureTakeTheFailurePath) {
    std::string hugeClaim = redTopBlueBottom(24);
    for (int at : {18, 22}) {  // width and height: 46341 each
        hugeClaim[at] = static_cast<char>(0x05);
        hugeClaim[at + 1] = static_cast<char>(0xB5);
    }
    std::string tooFewPixels = redTopBlueBottom(24);
    tooFewPixels.pop_back();
    struct {
        const char* what;
        std::string contents;  // empty: a link to an endless device
    } cases[] = {
        {"no BMP at all", "BM this is not a picture"},
        {"a header claiming 46341 x 46341", hugeClaim},
        {"one byte fewer than the header's pixels", tooFewPixels},
        {"an endless device", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        remove("data/Broken.bmp");
        if (c.contents.empty()) {
            ASSERT_EQ(symlink("/dev/zero", "data/Broken.bmp"), 0);
        } else {
            writeData("Broken.bmp", c.contents);
        }
        ASSERT_EQ(truncate("log.txt", 0), 0);
        rewind(log.file);
        Texture texture;
        EXPECT_EQ(loadTexture(texture, "Broken.bmp", log), 0);
        EXPECT_EQ(texture.glName, 0u);
        EXPECT_EQ(logText(),
                  "Flipping Broken.bmp\nConverting Broken.bmp\n0 -- Error no. for getting texture\n");
    }
}

TEST(SurfacePixels, GetAndPutEachPixelSizeWithoutTouchingItsNeighbours) {
    struct Case {
        int bpp;
        uint32_t value;
    };
    for (const Case& c : {Case{8, 0xAB}, Case{16, 0xBEEF}, Case{24, 0x332211}, Case{32, 0xDEADBEEF}}) {
        SCOPED_TRACE(c.bpp);
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 2, c.bpp, 0, 0, 0, 0);
        ASSERT_NE(s, nullptr);
        const int bytes = s->format->BytesPerPixel;
        memset(s->pixels, 0x5A, static_cast<size_t>(s->pitch) * s->h);
        putPixel(s, 2, 1, c.value);
        EXPECT_EQ(getPixel(s, 2, 1), c.value);
        const Uint8* row = static_cast<Uint8*>(s->pixels) + s->pitch;
        EXPECT_EQ(row[2 * bytes - 1], 0x5A);  // the pixel before
        EXPECT_EQ(row[3 * bytes], 0x5A);      // the pixel after
        SDL_FreeSurface(s);
    }
}

TEST(SurfacePixels, ThreeBytePixelIsLittleEndian) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(s, nullptr);
    Uint8* p = static_cast<Uint8*>(s->pixels);
    p[3] = 0x11;
    p[4] = 0x22;
    p[5] = 0x33;
    EXPECT_EQ(getPixel(s, 1, 0), 0x332211u);
    memset(p, 0, 6);
    putPixel(s, 0, 0, 0x332211);
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x33);
    SDL_FreeSurface(s);
}

TEST_F(GLTest, QuadCornersAndTextureCoordinates) {
    Texture texture;  // the geometry does not need a picture
    // Scaled by an exact 1/8 to fit the eye-space capture; read back times 8.
    glScalef(0.125f, 0.125f, 1);
    auto corners = [](const std::vector<FeedbackPrimitive>& drawn) {
        auto quads = gltest::quadsFromTriangles(drawn);
        EXPECT_EQ(quads.size(), 1u);
        for (auto& v : quads.at(0)) {
            v.x *= 8;
            v.y *= 8;
        }
        return quads.at(0);
    };
    // drawQuad(215, 470, 224, 480): x 215 to 439, y -10 up to 470.
    const float want[4][4] = {{215, 470, 0, 1}, {439, 470, 1, 1}, {439, -10, 1, 0}, {215, -10, 0, 0}};
    auto quad = corners(gltest::captureEye([&] { drawQuad(215, 470, 224, 480, &texture); }));
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(quad[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(quad[i].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(quad[i].s, want[i][2]) << i;
        EXPECT_FLOAT_EQ(quad[i].t, want[i][3]) << i;
    }
    // Without a texture: the same corners, the last texture coordinate kept
    // and the texture state untouched.
    glDisable(GL_TEXTURE_2D);
    glTexCoord2f(0.25f, 0.75f);
    quad = corners(gltest::captureEye([&] { drawQuad(215, 470, 224, 480, nullptr); }));
    for (int i = 0; i < 4; i++) {
        EXPECT_FLOAT_EQ(quad[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(quad[i].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(quad[i].s, 0.25f) << i;
        EXPECT_FLOAT_EQ(quad[i].t, 0.75f) << i;
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}
