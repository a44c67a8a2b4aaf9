// The committed pictures and sounds in data/ are in the form the program loads.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The project root comes from the environment when the test runner names one,
// else from the build, so the committed files are checked wherever the tests
// run from.
std::string committedDataPath(const char* fileName) {
  const char* root = std::getenv("CUBEWELL_SOURCE");
  std::string path = (root && *root) ? root : CUBEWELL_SOURCE_DIR;
  return path + "/data/" + fileName;
}

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Owns a loaded picture so a failed assertion never leaks it.
struct LoadedBmp {
  SDL_Surface* surface;
  explicit LoadedBmp(const char* fileName)
      : surface(SDL_LoadBMP(committedDataPath(fileName).c_str())) {}
  ~LoadedBmp() { SDL_FreeSurface(surface); }
};

TEST(AssetPictures, AreTwentyFourBitWithPowerOfTwoSides) {
  for (const char* fileName : {"Font.bmp", "MenuTex.bmp"}) {
    SCOPED_TRACE(fileName);
    LoadedBmp bmp(fileName);
    ASSERT_NE(bmp.surface, nullptr) << SDL_GetError();
    // The texture upload takes three bytes per pixel; any other depth would
    // be read as garbage.
    EXPECT_EQ(bmp.surface->format->BitsPerPixel, 24);
    EXPECT_EQ(bmp.surface->format->BytesPerPixel, 3);
    EXPECT_TRUE(isPowerOfTwo(bmp.surface->w)) << bmp.surface->w;
    EXPECT_TRUE(isPowerOfTwo(bmp.surface->h)) << bmp.surface->h;
  }
}

// The font sheet: 16 x 16 cells of 16 x 16 pixels, glyph i in column i % 16
// and row i / 16 counted from the top of the picture.
class FontSheet : public ::testing::Test {
 protected:
  static constexpr int kCell = 16;
  // Anti-aliased edges are faint; ink means clearly lit.
  static constexpr int kInk = 64;

  void SetUp() override {
    ASSERT_NE(font.surface, nullptr) << SDL_GetError();
    ASSERT_EQ(font.surface->w, 16 * kCell);
    ASSERT_EQ(font.surface->h, 16 * kCell);
    ASSERT_EQ(font.surface->format->BytesPerPixel, 3);
  }

  // The brightest component at (x, y); the loaded surface's first row is the
  // picture's top row.
  int brightness(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(font.surface->pixels) +
                     y * font.surface->pitch + x * 3;
    return std::max(p[0], std::max(p[1], p[2]));
  }

  int cellPixel(int glyph, int col, int row) const {
    return brightness((glyph % 16) * kCell + col, (glyph / 16) * kCell + row);
  }

  int litPixels(int glyph) const {
    int count = 0;
    for (int row = 0; row < kCell; ++row)
      for (int col = 0; col < kCell; ++col)
        if (cellPixel(glyph, col, row) > kInk) ++count;
    return count;
  }

  // Lowest row of the cell holding ink, or -1 for an empty cell.
  int lowestInkRow(int glyph) const {
    for (int row = kCell - 1; row >= 0; --row)
      for (int col = 0; col < kCell; ++col)
        if (cellPixel(glyph, col, row) > kInk) return row;
    return -1;
  }

  static int glyphOf(int set, char c) { return set * 128 + c - 32; }

  LoadedBmp font{"Font.bmp"};
};

TEST_F(FontSheet, SpaceCellsAndUnusedRowsAreBlack) {
  // Space is the first cell of each set; rows 6-7 and 14-15 hold no
  // character, and DEL (127) has no picture.
  int blackGlyphs[2 + 4 * 16 + 2];
  int n = 0;
  for (int set = 0; set < 2; ++set) {
    blackGlyphs[n++] = glyphOf(set, ' ');
    blackGlyphs[n++] = glyphOf(set, 127);
    for (int glyph = set * 128 + 96; glyph < set * 128 + 128; ++glyph)
      blackGlyphs[n++] = glyph;
  }
  for (int glyph : blackGlyphs) {
    for (int row = 0; row < kCell; ++row)
      for (int col = 0; col < kCell; ++col)
        ASSERT_EQ(cellPixel(glyph, col, row), 0)
            << "glyph " << glyph << " at " << col << "," << row;
  }
}

TEST_F(FontSheet, EveryPrintableCharacterHasInkInBothSets) {
  for (int set = 0; set < 2; ++set)
    for (int c = 33; c <= 126; ++c)
      EXPECT_GT(litPixels(glyphOf(set, static_cast<char>(c))), 0)
          << "set " << set << " character '" << static_cast<char>(c) << "'";
  // "A" is the cell the menu and every capital depend on; say so plainly.
  EXPECT_GT(litPixels(glyphOf(0, 'A')), 10);
  EXPECT_GT(litPixels(glyphOf(1, 'A')), 10);
}

TEST_F(FontSheet, InkStaysWhereTheNextGlyphAndFilteringCannotCutIt) {
  // Glyphs advance 13 units, so the next glyph's black left part covers
  // columns 13-15; linear magnification blends row 15 with the cell below.
  for (int glyph = 0; glyph < 256; ++glyph)
    for (int row = 0; row < kCell; ++row)
      for (int col = 0; col < kCell; ++col)
        if (col > 12 || row > 14) {
          ASSERT_EQ(cellPixel(glyph, col, row), 0)
              << "glyph " << glyph << " at " << col << "," << row;
        }
}

TEST_F(FontSheet, TextSitsOnOneBaselineNearTheCellBottom) {
  // Letters without descenders end on the same row in both sets, or a line
  // of text would wobble; descenders go below it.
  const int baseline = lowestInkRow(glyphOf(0, 'H'));
  EXPECT_GE(baseline, 9);
  for (int set = 0; set < 2; ++set) {
    for (char c : {'A', 'H', 'E', 'x', 'm', '1', '0'})
      EXPECT_EQ(lowestInkRow(glyphOf(set, c)), baseline)
          << "set " << set << " '" << c << "'";
    for (char c : {'g', 'p', 'y'})
      EXPECT_GT(lowestInkRow(glyphOf(set, c)), baseline)
          << "set " << set << " '" << c << "'";
  }
}

// Owns a WAV buffer loaded by SDL's own loader.
struct LoadedWav {
  SDL_AudioSpec audio{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  explicit LoadedWav(const char* fileName) {
    if (!SDL_LoadWAV(committedDataPath(fileName).c_str(), &audio, &buffer,
                     &length))
      buffer = nullptr;
  }
  ~LoadedWav() { SDL_FreeWAV(buffer); }
  const Sint16* samples() const { return reinterpret_cast<Sint16*>(buffer); }
  Uint32 count() const { return length / 2; }
};

const char* const kSounds[] = {"BlockHit.wav", "RowDone.wav", "LastRow.wav"};

TEST(AssetSounds, AreShortAudibleSixteenBitMonoPcm) {
  for (const char* fileName : kSounds) {
    SCOPED_TRACE(fileName);
    LoadedWav wav(fileName);
    ASSERT_NE(wav.buffer, nullptr) << SDL_GetError();
    EXPECT_EQ(wav.audio.format, AUDIO_S16LSB);
    EXPECT_EQ(wav.audio.channels, 1);
    EXPECT_TRUE(wav.audio.freq == 11025 || wav.audio.freq == 22050)
        << wav.audio.freq;
    const double seconds = double(wav.count()) / wav.audio.freq;
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 1.0);
    int peak = 0;
    for (Uint32 i = 0; i < wav.count(); ++i)
      peak = std::max(peak, std::abs(int(wav.samples()[i])));
    // Audible, but with headroom for effects that overlap in the mixer.
    EXPECT_GT(peak, 32767 / 10);
    EXPECT_LT(peak, 32767);
  }
}

TEST(AssetSounds, AreDistinctFromEachOther) {
  LoadedWav hit(kSounds[0]), row(kSounds[1]), last(kSounds[2]);
  ASSERT_TRUE(hit.buffer && row.buffer && last.buffer) << SDL_GetError();
  // Each event must be told apart by ear; equal lengths are a sign of a copy.
  EXPECT_NE(hit.length, row.length);
  EXPECT_NE(row.length, last.length);
  EXPECT_NE(hit.length, last.length);
}

TEST(AssetSounds, LoadIntoTheMixerAsTheGameOpensIt) {
  // No sound card is needed: the dummy driver takes the output, unless the
  // runner has chosen a driver already.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(11025, AUDIO_S16LSB, 1, 512), 0) << Mix_GetError();
  for (const char* fileName : kSounds) {
    SCOPED_TRACE(fileName);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(
        SDL_RWFromFile(committedDataPath(fileName).c_str(), "rb"), 1);
    EXPECT_NE(chunk, nullptr) << Mix_GetError();
    if (chunk) {
      EXPECT_GT(chunk->alen, 0u);
      Mix_FreeChunk(chunk);
    }
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
