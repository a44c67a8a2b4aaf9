// Text drawn as one run of quads shows the picture the glyph lists draw one
// call at a time: menu, help, score and table lines, both glyph sets,
// characters that have no glyph, and every help page whole, in the window
// and in a resized one, compared pixel by pixel.
#include <GL/gl.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gl/gl_window.h"
#include "gl/picture.h"
#include "render/font.h"
#include "screens/help.h"

namespace {

// The documented text call: the glyph lists, one per character, each
// drawing its quad and moving the origin on.
void textFromLists(const DrawAssets& assets, float scale, int32_t width, int32_t height,
                   int32_t x, int32_t y, int32_t set, const char* text) {
    glBindTexture(GL_TEXTURE_2D, assets.fontTexture.glName);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (scale != 1) glScalef(scale, scale, 1);
    glTranslated(x, y, 0);
    glListBase(assets.fontBase + (set >= 1 ? 128 : 0) - 32);
    glCallLists(static_cast<GLsizei>(strlen(text)), GL_BYTE, text);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

struct TextCase {
    float scale;  // 1: printText in the 640 x 480 window; else printTextScaled over it
    int32_t x, y, set;
    std::string text;
};

std::string printable() {
    std::string all;
    for (int c = 32; c < 127; c++) all += static_cast<char>(c);
    return all;
}

const std::vector<TextCase> textCases = {
    {1, 268, 336, 1, "New Game"},             // a menu line
    {1, 229, 112, 1, "Help Block OFF"},
    {0.9f, 30, 400, 0, "Space returns to the menu. Right and Left turn the pages"},  // help
    {0.9f, 63, 17, 1, "Score 1234567890"},
    {0.9f, 7, 3, 0, printable()},  // odd places, a line past the window's edge
    {0.9f, 599, 511, 1, "Page 4/4"},
    {0.7f, 1, 1, 0, printable()},
    {1, 480, 0, 1, "Score: 98765"},           // the score line
    {1, 0, 240, 0, printable().substr(0, 48)},
    {1, 0, 200, 1, printable().substr(48)},
    // A byte counts as signed. In set 1, control characters draw glyphs 97
    // to 127 (the upper half's last ones) and bytes 0xA0 to 0xFF glyphs 0 to
    // 95 (0xE9 draws glyph 73); in set 0 neither draws anything.
    {1, 40, 100, 1, "a\tb\x01" "c\xe9" "d"},
    {1, 40, 60, 0, "a\tb\x01" "c\xe9" "d"},
};

class TextPictureTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A font picture of noise, so any glyph drawn from the wrong cell, a
        // texel off or a pixel aside changes the picture.
        std::mt19937 generator(5);
        std::vector<unsigned char> noise(256 * 256 * 3);
        for (unsigned char& b : noise) b = static_cast<unsigned char>(generator());
        glGenTextures(1, &assets.fontTexture.glName);
        glBindTexture(GL_TEXTURE_2D, assets.fontTexture.glName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, 3, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, noise.data());
        assets.fontBase = gltest::assets().fontBase;
    }
    void TearDown() override {
        glDeleteTextures(1, &assets.fontTexture.glName);
        GLTest::TearDown();
    }

    gltest::Picture drawn(const TextCase& c, bool fromLists) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glColor3f(1, 0.75f, 0.5f);
        if (fromLists) {
            textFromLists(assets, c.scale, 640, 480, c.x, c.y, c.set, c.text.c_str());
        } else if (c.scale == 1) {
            printText(assets, c.x, c.y, c.set, "%s", c.text.c_str());
        } else {
            printTextScaled(assets, c.scale, 640, 480, c.x, c.y, c.set, "%s", c.text.c_str());
        }
        return gltest::readPicture();
    }

    DrawAssets assets;
};

}  // namespace

TEST_F(TextPictureTest, TextShowsWhatItsGlyphListsDraw) {
    for (const TextCase& c : textCases) {
        SCOPED_TRACE("\"" + c.text + "\" at scale " + std::to_string(c.scale));
        const gltest::Picture reference = drawn(c, true);
        EXPECT_TRUE(gltest::samePicture(drawn(c, false), reference, 0));
    }
}

// Scaled text's places are rounded as the lists' are, so every help line
// at its own height must match, and still match when the 640 x 480 space is
// stretched over a resized window's viewport.
TEST_F(TextPictureTest, HelpPagesShowWhatTheirGlyphListsDraw) {
    for (const auto& [width, height] : {std::pair<int, int>{640, 480}, {517, 389}}) {
        glViewport(0, 0, width, height);
        for (int32_t page = 1; page <= HelpPageCount; page++) {
            SCOPED_TRACE("page " + std::to_string(page) + " in a viewport of " +
                         std::to_string(width) + " x " + std::to_string(height));
            int32_t count = 0;
            const HelpLine* lines = helpPageLines(page, count);
            gltest::Picture pictures[2];
            for (int fromLists = 0; fromLists < 2; fromLists++) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glEnable(GL_TEXTURE_2D);
                glColor3f(1, 1, 1);
                for (int32_t i = 0; i < count; i++) {
                    if (fromLists == 1) {
                        textFromLists(assets, 0.9f, 640, 480, 30, lines[i].y, 0, lines[i].text);
                    } else {
                        printTextScaled(assets, 0.9f, 640, 480, 30, lines[i].y, 0, "%s",
                                        lines[i].text);
                    }
                }
                pictures[fromLists] = gltest::readPicture();
            }
            EXPECT_TRUE(gltest::samePicture(pictures[0], pictures[1], 0));
        }
    }
    glViewport(0, 0, 640, 480);
}

TEST_F(TextPictureTest, TextLeavesTheListBaseTheGlyphListsLeave) {
    for (int32_t set : {0, 1, 4}) {
        GLint fromLists = 0, drawnBase = 0;
        textFromLists(assets, 1, 640, 480, 0, 0, set, "A");
        glGetIntegerv(GL_LIST_BASE, &fromLists);
        glListBase(0);
        printText(assets, 0, 0, set, "A");
        glGetIntegerv(GL_LIST_BASE, &drawnBase);
        EXPECT_EQ(drawnBase, fromLists) << "set " << set;
    }
}
