// The help pages' keys and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/input_map.h"
#include "game/screen_state.h"
#include "screens/help.h"

namespace {

// Drives the help screen through its free functions, with no window or files. The input tests put
// presses into a key table, call helpInput, and read back the page and screen it changed by
// reference. The page tests compare the fixed lines from helpPageLines with expected texts and
// heights, then use page 2 as the reference for the lines playerKeysTexts builds from an input
// map's shown keys.
struct HelpCase {
    const char* what;
    int32_t pageBefore;
    int32_t key;
    int32_t pageAfter;
    int32_t screenAfter;
};

TEST(HelpInput, PageKeysStayWithinOneToFourAndSpaceLeaves) {
    const HelpCase cases[] = {
        {"Right to the next page", 1, KeyRight, 2, Help},
        {"Right on the last page", 4, KeyRight, 4, Help},
        {"Left to the previous page", 3, KeyLeft, 2, Help},
        {"Left on the first page", 1, KeyLeft, 1, Help},
        {"Space leaves and resets the page", 3, KeySpace, 1, MenuScreen},
        {"Escape is ignored", 2, KeyEscape, 2, Help},
        {"Return is ignored", 2, KeyReturn, 2, Help},
    };
    for (const HelpCase& c : cases) {
        // A new table for each case keeps one case's press from counting as held in the next.
        KeyTable keys;
        int32_t page = c.pageBefore;
        int32_t screen = Help;
        keys.down[c.key] = 1;
        helpInput(page, keys, screen);
        EXPECT_EQ(page, c.pageAfter) << c.what;
        EXPECT_EQ(screen, c.screenAfter) << c.what;
    }
}

TEST(HelpInput, HoldingRightTurnsOnePageAndSpaceDoesNotEndTheCall) {
    KeyTable keys;
    int32_t page = 1;
    int32_t screen = Help;
    keys.down[KeyRight] = 1;
    // The same table goes into all four calls with no release between them. If a held key acted on
    // each call, the page would run 1, 2, 3, 4 and stay at 4.
    for (int i = 0; i < 4; ++i) helpInput(page, keys, screen);
    EXPECT_EQ(page, 2);

    // Space resets to page 1 first, then the fresh Right press still acts.
    keys = KeyTable();
    keys.down[KeySpace] = 1;
    keys.down[KeyRight] = 1;
    page = 3;
    helpInput(page, keys, screen);
    EXPECT_EQ(screen, MenuScreen);
    // Page 2 proves the order: 3 is reset to 1, then Right makes it 2. Right before Space would
    // end on 1, and so would a return straight after Space.
    EXPECT_EQ(page, 2);
}

// Page numbers outside 1 to 4, here 0 and 7, must give page 1's lines.
TEST(HelpPages, EachPageHasItsHeadingRuleAndLines) {
    struct {
        int32_t page;
        int32_t count;
        const char* heading;
        const char* lastLine;
        int32_t lastY;
    } cases[] = {
        {1, 5, "Welcome to CUBEWELL version 1.1", "Push Left To go to Previous page", 294},
        {2, 8, "Keys", "Push Tab or pad Y on High Scores: world table", 198},
        {3, 12, "To change resolution and fullscreen", "game to crash", 134},
        {4, 6, "Thanks...", "SDL and SDL_Mixer for the libraries", 310},
        {0, 5, "Welcome to CUBEWELL version 1.1", "Push Left To go to Previous page", 294},
        {7, 5, "Welcome to CUBEWELL version 1.1", "Push Left To go to Previous page", 294},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        int32_t count = 0;
        const HelpLine* lines = helpPageLines(c.page, count);
        // Stops the test on a wrong count, since the indexes below rely on it.
        ASSERT_EQ(count, c.count);
        EXPECT_STREQ(lines[0].text, c.heading);
        EXPECT_EQ(lines[0].y, 390);
        // The rule has one dash per heading character, so "Keys" needs "----".
        EXPECT_EQ(std::string(lines[1].text), std::string(strlen(c.heading), '-'));
        EXPECT_EQ(lines[1].y, 374);
        EXPECT_STREQ(lines[count - 1].text, c.lastLine);
        EXPECT_EQ(lines[count - 1].y, c.lastY);
        // Starts at 1 because each line is compared with the one above. The width bound allows 52
        // characters (638.1 units), while 53 would need 649.8.
        for (int32_t i = 1; i < count; ++i) {
            EXPECT_LT(lines[i].y, lines[i - 1].y) << "lines go down the page";
            // 11.7 units per character from x 27, the last glyph 14.4 wide:
            // every line stays inside the 640-unit page.
            EXPECT_LE(27 + 11.7 * (strlen(lines[i].text) - 1) + 14.4, 640) << lines[i].text;
        }
    }
    int32_t count = 0;
    const HelpLine* page3 = helpPageLines(3, count);
    // The trailing space is part of the expected text.
    EXPECT_STREQ(page3[9].text, "Be careful not to remove any data files or ");
    EXPECT_EQ(page3[9].y, 166);
}

}  // namespace

namespace {

TEST(HelpKeysPage, NamesThePlayersKeysAndTheFixedTextsForTheDefaults) {
    InputMap map;
    defaultInputMap(map);
    int32_t count = 0;
    const HelpLine* fixed = helpPageLines(2, count);
    const std::vector<std::string> texts = playerKeysTexts(map.shownKey);
    ASSERT_EQ(static_cast<int32_t>(texts.size()), count);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(texts[i], fixed[i].text);

    // The index is the game's key and the value is the key shown for it, so swapping Q and A turns
    // "Q and A" into "A and Q". S, E and D keep their defaults.
    map.shownKey[KeyQ] = 'a';
    map.shownKey[KeyA] = 'q';
    map.shownKey[KeyW] = 'z';
    map.shownKey[KeyEscape] = KeyLeftShift;
    map.shownKey[KeyLeft] = 263;  // keypad 7
    const std::vector<std::string> azerty = playerKeysTexts(map.shownKey);
    EXPECT_EQ(azerty[2], "Push Left shift to Quit to menu");
    EXPECT_EQ(azerty[3], "Push Up/Down/Right/[7] to move the piece");
    EXPECT_EQ(azerty[4], "Push A and Q to rotate along the X axis");
    EXPECT_EQ(azerty[5], "Push Z and S to rotate along the Y axis");
    EXPECT_EQ(azerty[6], "Push E and D to rotate along the Z axis");
    map.shownKey[KeyTab] = 'w';
    EXPECT_EQ(playerKeysTexts(map.shownKey)[7], "Push W or pad Y on High Scores: world table");
}

}  // namespace
