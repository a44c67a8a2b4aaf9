// The menu, high score and help screens as drawn: colours at the places the
// layout gives. A plain white font texture makes every glyph a solid square in
// the text colour, and a plain blue menu texture marks the background, so each
// pixel read tells which of them covers it.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "game/game_recorder.h"
#include "game/screen_state.h"
#include "gl/gl_window.h"
#include "render/font.h"
#include "render/texture.h"
#include "screens/help.h"
#include "screens/high_score_screen.h"
#include "screens/menu.h"

using gltest::Rgb;
using gltest::show;

namespace {

uint32_t solidTexture(GLubyte r, GLubyte g, GLubyte b) {
    GLubyte pixels[4 * 4 * 3];
    for (int i = 0; i < 16; ++i) {
        pixels[3 * i] = r;
        pixels[3 * i + 1] = g;
        pixels[3 * i + 2] = b;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    return name;
}

// The window has 5 or 6 bits per component: judge colours by halves.
bool is(const Rgb& p, int r, int g, int b) {
    auto near = [](int got, int want) { return want ? got > 200 : got < 40; };
    return near(p.r, r) && near(p.g, g) && near(p.b, b);
}

class ScreensTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        assets.fontTexture.glName = solidTexture(255, 255, 255);
        assets.menuTexture.glName = solidTexture(0, 0, 255);
    }
    void TearDown() override {
        GLuint names[] = {assets.fontTexture.glName, assets.menuTexture.glName};
        glDeleteTextures(2, names);
    }

    RecordingHost host;
    ScriptedRandom random{ScriptedRandom::allShapes()};
    Game ownGame{host, random, 3, 3, 11, 9, Flat};
    DrawAssets assets = gltest::assets();
    KeyTable keys;
    int32_t screenState = MenuScreen;
    int32_t quitRequested = 0;
};

TEST_F(ScreensTest, MenuHighlightsItsLineGreenAndDrawsTheOthersRed) {
    Menu m;
    m.width = 4;
    m.height = 4;
    m.depth = 11;
    m.level = 3;
    m.blockSet = Flat;
    m.cursor = MenuDepth;
    ownGame.soundOn = 1;
    ownGame.guideOn = 0;
    m.drawMenu(keys, ownGame, screenState, quitRequested, assets);
    for (int32_t line = 0; line < MenuLineCount; ++line) {
        char text[64];
        m.menuLineText(ownGame, line, text, sizeof text);
        const int x = menuLineX(text);
        const int y = menuLineY(line);
        const int right = x + 13 * (static_cast<int>(strlen(text)) - 1) + 16;
        SCOPED_TRACE(text);
        const Rgb first = gltest::readPixel(x + 8, y + 8);
        const Rgb last = gltest::readPixel(right - 3, y + 8);
        if (line == MenuDepth) {
            EXPECT_TRUE(is(first, 0, 1, 0)) << show(first);
            EXPECT_TRUE(is(last, 0, 1, 0)) << show(last);
        } else {
            EXPECT_TRUE(is(first, 1, 0, 0)) << show(first);
            EXPECT_TRUE(is(last, 1, 0, 0)) << show(last);
        }
        // Just outside the text on either side: the background picture.
        EXPECT_TRUE(is(gltest::readPixel(x - 3, y + 8), 0, 0, 1)) << "left of the text";
        EXPECT_TRUE(is(gltest::readPixel(right + 2, y + 8), 0, 0, 1)) << "right of the text";
    }
    // The background covers x 215 to 439 only; outside it the (cleared) scene.
    EXPECT_TRUE(is(gltest::readPixel(220, 460), 0, 0, 1));
    EXPECT_TRUE(is(gltest::readPixel(435, 2), 0, 0, 1));
    EXPECT_TRUE(is(gltest::readPixel(210, 240), 0, 0, 0));
    EXPECT_TRUE(is(gltest::readPixel(445, 240), 0, 0, 0));
    EXPECT_TRUE(is(gltest::readPixel(320, 474), 0, 0, 0));
}

// The pit of the day's line says what it waits for; its longest texts are
// wider than the background at full size, and must still stay on it.
TEST_F(ScreensTest, ThePitOfTheDaysLineStaysOnTheMenusBackground) {
    for (int32_t state : {DailyIdle, DailyLoading, DailyOffline}) {
        Menu m;
        m.daily = state;
        glClear(GL_COLOR_BUFFER_BIT);
        m.drawMenu(keys, ownGame, screenState, quitRequested, assets);
        char text[64];
        m.menuLineText(ownGame, MenuDaily, text, sizeof text);
        SCOPED_TRACE(text);
        int left = 640, right = -1;
        for (int y = menuLineY(MenuDaily); y < menuLineY(MenuDaily) + 16; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (!is(gltest::readPixel(x, y), 1, 0, 0)) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        EXPECT_GE(left, 215);
        EXPECT_LE(right, 439);
        // Centred, and not shrunk to nothing.
        EXPECT_LE(std::abs((left + right) / 2 - 320), 8) << left << " to " << right;
        EXPECT_GE(right - left, 150);
    }
}

TEST_F(ScreensTest, HighScoresAreGreenOnBlack) {
    // The scene below is white: the screen must cover all of it.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    HighScoreTable table;
    for (int32_t i = 0; i < 10; ++i) {
        table.scores[i] = i < 9 ? 1009 - i : 999;
        snprintf(table.names[i], sizeof table.names[i], "abc");
    }
    drawHighScores(table, keys, screenState, assets);
    // Heading words at y 460, the underscores at 455, rows from 434 down by 32.
    EXPECT_TRUE(is(gltest::readPixel(18, 470), 0, 1, 0)) << "heading";
    for (int32_t i = 0; i < 10; ++i) {
        const int y = 480 - 46 - 32 * i;
        // "1)abc   1009" to "10)abc   999": every row is 12 characters long.
        EXPECT_TRUE(is(gltest::readPixel(18, y + 8), 0, 1, 0)) << "row " << i;
        EXPECT_TRUE(is(gltest::readPixel(10 + 13 * 11 + 12, y + 8), 0, 1, 0)) << "row " << i;
        EXPECT_TRUE(is(gltest::readPixel(10 + 13 * 12 + 8, y + 8), 0, 0, 0)) << "after row " << i;
        EXPECT_TRUE(is(gltest::readPixel(18, y - 8), 0, 0, 0)) << "between rows " << i;
    }
    for (int x : {0, 320, 639}) {
        for (int y : {0, 100, 479}) {
            if (x == 0 && y >= 130) continue;  // the text column
            EXPECT_TRUE(is(gltest::readPixel(x, y), 0, 0, 0)) << x << ", " << y;
        }
    }
}

TEST_F(ScreensTest, HelpTextLiesOnTheMenuPicture) {
    glColor3f(0.5f, 0.5f, 0.5f);
    int32_t page = 3;
    drawHelp(page, keys, screenState, assets);
    int32_t count = 0;
    const HelpLine* lines = helpPageLines(3, count);
    for (int32_t i = 0; i < count; ++i) {
        // Scale 0.9 before the position: x 30 lands at 27, y at 0.9 y.
        const int y = static_cast<int>(0.9 * lines[i].y);
        EXPECT_TRUE(is(gltest::readPixel(27 + 6, y + 7), 1, 1, 1)) << lines[i].text;
        EXPECT_TRUE(is(gltest::readPixel(24, y + 7), 0, 0, 1)) << lines[i].text;
    }
    // The gap below "To change resolution..." (y 326) and above the next (294).
    EXPECT_TRUE(is(gltest::readPixel(100, static_cast<int>(0.9 * 310)), 0, 0, 1));
    // "Page 3/4" starts at 460.8, 28.8; 8 characters reach 460.8 + 0.9 * (7 * 13 + 16).
    EXPECT_TRUE(is(gltest::readPixel(465, 35), 1, 1, 1)) << "page indicator";
    EXPECT_TRUE(is(gltest::readPixel(554, 35), 1, 1, 1)) << "page indicator end";
    EXPECT_TRUE(is(gltest::readPixel(458, 35), 0, 0, 1)) << "before the indicator";
    EXPECT_TRUE(is(gltest::readPixel(561, 35), 0, 0, 1)) << "after the indicator";
    // The picture covers the whole overlay.
    for (int x : {1, 638}) {
        for (int y : {1, 478}) EXPECT_TRUE(is(gltest::readPixel(x, y), 0, 0, 1)) << x << ", " << y;
    }
}

}  // namespace
