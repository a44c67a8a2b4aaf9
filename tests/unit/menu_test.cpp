// The main menu's keys, limits and line texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/game_recorder.h"
#include "game/screen_state.h"
#include "screens/high_score_screen.h"
#include "screens/menu.h"
#include "unit/scratch_dir.h"

namespace {

// Everything one menu key can change.
struct MenuState {
    // The tables below fill these by position, and as all eight are int32_t, a swapped pair would
    // still compile. {1, 5, 4, 11, 3, 1, 1, 1} means cursor on Width, width 5, height 4, depth 11,
    // level 3, set 1 and both switches on.
    int32_t cursor, width, height, depth, level, blockSet, soundOn, guideOn;
    // Compares all the fields, so a key that changes more than its own line fails. A new field
    // also belongs here, in the printer, in setState and in state().
    bool operator==(const MenuState& o) const {
        return cursor == o.cursor && width == o.width && height == o.height &&
               depth == o.depth && level == o.level && blockSet == o.blockSet &&
               soundOn == o.soundOn && guideOn == o.guideOn;
    }
};

// GoogleTest uses this operator when an expectation fails, and prints for example {cursor 1 w5 h4
// d11 l3 set1 snd1 guide1} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const MenuState& s) {
    return out << "{cursor " << s.cursor << " w" << s.width << " h" << s.height << " d"
               << s.depth << " l" << s.level << " set" << s.blockSet << " snd" << s.soundOn
               << " guide" << s.guideOn << "}";
}

// A menu over its own game in a scratch directory, so "Quit" and the start-up
// read never touch a real settings file.
class MenuTest : public ScratchDirTest {
protected:
    // game is built from host and random, so both have to stay declared above it: members are
    // constructed in declaration order, whatever this list says. The 3, 3, 11, 9 given here differ
    // from the 4, 4, 11, 3 the first test expects, so the menu's defaults are not simply this
    // game's values.
    MenuTest() : random(ScriptedRandom::allShapes()), game(host, random, 3, 3, 11, 9, Flat) {}
    void SetUp() override {
        ScratchDirTest::SetUp();
        menu.initMenu(game);
    }
    // Writes the fields directly, past the limits, so a row can start from a switch of 5. It
    // leaves keys, screen, quit and the menu's daily fields alone.
    void setState(const MenuState& s) {
        menu.cursor = s.cursor;
        menu.width = s.width;
        menu.height = s.height;
        menu.depth = s.depth;
        menu.level = s.level;
        menu.blockSet = s.blockSet;
        game.soundOn = s.soundOn;
        game.guideOn = s.guideOn;
    }
    MenuState state() const {
        return {menu.cursor, menu.width, menu.height, menu.depth,
                menu.level,  menu.blockSet, game.soundOn, game.guideOn};
    }
    // Sets only the held state and leaves the latch alone. Once input() has latched a key, a fresh
    // press takes release(), an input() that sees the key up, and then press() again.
    void press(int32_t sym) { keys.down[sym] = 1; }
    void release(int32_t sym) { keys.down[sym] = 0; }
    void input() { menu.menuInput(keys, game, screen, quit); }

    RecordingHost host;
    ScriptedRandom random;
    Game game;
    Menu menu;
    KeyTable keys;
    int32_t screen = MenuScreen;
    int32_t quit = 0;
};

TEST_F(MenuTest, StartsWithDefaultsAndSwitchesOnWhenNoFileExists) {
    EXPECT_EQ(state(), (MenuState{0, 4, 4, 11, 3, Flat, 1, 1}));
    EXPECT_EQ(menu.minWidth, 3);
    EXPECT_EQ(menu.maxWidth, 7);
    EXPECT_EQ(menu.minHeight, 3);
    EXPECT_EQ(menu.maxHeight, 7);
    EXPECT_EQ(menu.minDepth, 6);
    EXPECT_EQ(menu.maxDepth, 18);
    EXPECT_EQ(menu.minLevel, 0);
    EXPECT_EQ(menu.maxLevel, 9);
    EXPECT_EQ(menu.minBlockSet, 1);
    EXPECT_EQ(menu.maxBlockSet, 3);
}

struct KeyCase {
    const char* what;
    MenuState before;
    int32_t key;
    MenuState after;
    int32_t screenAfter;
};

// Defaults: cursor 0, width 4, height 4, depth 11, level 3, set 1, both switches on.
const KeyCase keyCases[] = {
    {"Up on New Game stays", {0, 4, 4, 11, 3, 1, 1, 1}, KeyUp, {0, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Up moves one line", {5, 4, 4, 11, 3, 1, 1, 1}, KeyUp, {4, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Down on Quit stays", {10, 4, 4, 11, 3, 1, 1, 1}, KeyDown, {10, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Down moves one line", {3, 4, 4, 11, 3, 1, 1, 1}, KeyDown, {4, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Left on width 3 stays", {1, 3, 4, 11, 3, 1, 1, 1}, KeyLeft, {1, 3, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Left lowers width", {1, 5, 4, 11, 3, 1, 1, 1}, KeyLeft, {1, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Right on width 7 stays", {1, 7, 4, 11, 3, 1, 1, 1}, KeyRight, {1, 7, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Right raises height", {2, 4, 4, 11, 3, 1, 1, 1}, KeyRight, {2, 4, 5, 11, 3, 1, 1, 1}, MenuScreen},
    {"Left on height 3 stays", {2, 4, 3, 11, 3, 1, 1, 1}, KeyLeft, {2, 4, 3, 11, 3, 1, 1, 1}, MenuScreen},
    {"Right on depth 18 stays", {3, 4, 4, 18, 3, 1, 1, 1}, KeyRight, {3, 4, 4, 18, 3, 1, 1, 1}, MenuScreen},
    {"Left on depth 6 stays", {3, 4, 4, 6, 3, 1, 1, 1}, KeyLeft, {3, 4, 4, 6, 3, 1, 1, 1}, MenuScreen},
    {"Right on level 9 stays", {4, 4, 4, 11, 9, 1, 1, 1}, KeyRight, {4, 4, 4, 11, 9, 1, 1, 1}, MenuScreen},
    {"Left on level 0 stays", {4, 4, 4, 11, 0, 1, 1, 1}, KeyLeft, {4, 4, 4, 11, 0, 1, 1, 1}, MenuScreen},
    {"Right on set 3 stays", {5, 4, 4, 11, 3, 3, 1, 1}, KeyRight, {5, 4, 4, 11, 3, 3, 1, 1}, MenuScreen},
    {"Left on set 1 stays", {5, 4, 4, 11, 3, 1, 1, 1}, KeyLeft, {5, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Right raises set", {5, 4, 4, 11, 3, 1, 1, 1}, KeyRight, {5, 4, 4, 11, 3, 2, 1, 1}, MenuScreen},
    {"Left turns sound off", {6, 4, 4, 11, 3, 1, 1, 1}, KeyLeft, {6, 4, 4, 11, 3, 1, 0, 1}, MenuScreen},
    {"Right turns sound on", {6, 4, 4, 11, 3, 1, 0, 1}, KeyRight, {6, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Left turns guide off", {7, 4, 4, 11, 3, 1, 1, 1}, KeyLeft, {7, 4, 4, 11, 3, 1, 1, 0}, MenuScreen},
    {"Right turns guide on", {7, 4, 4, 11, 3, 1, 1, 0}, KeyRight, {7, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Right on a switch of 5 sets 1", {6, 4, 4, 11, 3, 1, 5, 1}, KeyRight, {6, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Left on New Game", {0, 4, 4, 11, 3, 1, 1, 1}, KeyLeft, {0, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Right on High Scores", {8, 4, 4, 11, 3, 1, 1, 1}, KeyRight, {8, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Left on Help", {9, 4, 4, 11, 3, 1, 1, 1}, KeyLeft, {9, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Right on Quit", {10, 4, 4, 11, 3, 1, 1, 1}, KeyRight, {10, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Return on Width", {1, 4, 4, 11, 3, 1, 1, 1}, KeyReturn, {1, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Return on Level", {4, 4, 4, 11, 3, 1, 1, 1}, KeyReturn, {4, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Return on Help Block", {7, 4, 4, 11, 3, 1, 1, 1}, KeyReturn, {7, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
    {"Return on High Scores", {8, 4, 4, 11, 3, 1, 1, 1}, KeyReturn, {8, 4, 4, 11, 3, 1, 1, 1}, HighScores},
    {"Return on Help", {9, 4, 4, 11, 3, 1, 1, 1}, KeyReturn, {9, 4, 4, 11, 3, 1, 1, 1}, Help},
    {"Escape with no game", {0, 4, 4, 11, 3, 1, 1, 1}, KeyEscape, {0, 4, 4, 11, 3, 1, 1, 1}, MenuScreen},
};

TEST_F(MenuTest, EachKeyActsOnTheHighlightedLineWithinItsLimits) {
    // All rows share one menu, game and key table, so each round sets them back before its press.
    // quit is not set back: it has to stay 0 through the whole table.
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.what);
        setState(c.before);
        keys = KeyTable();
        screen = MenuScreen;
        press(c.key);
        input();
        EXPECT_EQ(state(), c.after);
        EXPECT_EQ(screen, c.screenAfter);
        EXPECT_EQ(quit, 0);
        EXPECT_EQ(keys.latch[c.key], 1) << "the press is latched even when it does nothing";
    }
}

// Follows Escape's latch through four frames: the first call latches it though there is no game to
// return to, the second finds it latched and ignores it, the third sees the key up and clears the
// latch, and the fourth acts.
TEST_F(MenuTest, EscapeReturnsToPlayOnlyWhileAGameIsInProgress) {
    game.inProgress = 0;
    press(KeyEscape);
    input();
    EXPECT_EQ(screen, MenuScreen);
    // The game starting while Escape is still held does not make the same
    // press act: it needs a fresh one.
    game.inProgress = 1;
    input();
    EXPECT_EQ(screen, MenuScreen);
    release(KeyEscape);
    input();
    press(KeyEscape);
    input();
    EXPECT_EQ(screen, Playing);
}

// The two screens share one key table, which keeps a single press from acting twice:
// highScoreInput latches Escape as it leaves, so the menu, which would otherwise go to Playing
// with a game in progress, finds the press used up.
TEST_F(MenuTest, EscapeFromTheHighScoresDoesNotGoOnToResumeTheGame) {
    game.inProgress = 1;
    screen = HighScores;
    press(KeyEscape);
    highScoreInput(keys, screen);
    EXPECT_EQ(screen, MenuScreen);
    input();  // the next frame: the menu, with Escape still held
    EXPECT_EQ(screen, MenuScreen);
}

TEST_F(MenuTest, HoldingDownMovesOneLineOnly) {
    press(KeyDown);
    // The first call moves the cursor from 0 to 1 and latches Down; the other three find it
    // latched. Without the latch, four frames would bring the cursor to 4.
    for (int i = 0; i < 4; ++i) input();
    EXPECT_EQ(menu.cursor, 1);
    release(KeyDown);
    input();
    press(KeyDown);
    input();
    EXPECT_EQ(menu.cursor, 2);
}

TEST_F(MenuTest, AllSixKeysAreExaminedInOneCall) {
    // Return on "Quit" does not end the call: Up, Down and Escape (with a
    // game running) still act in it.
    game.inProgress = 1;
    menu.cursor = MenuQuit;
    for (int32_t sym : {KeyReturn, KeyUp, KeyDown, KeyLeft, KeyRight, KeyEscape}) press(sym);
    input();
    EXPECT_EQ(quit, 1);
    EXPECT_TRUE(exists("data/settings.dat"));
    EXPECT_EQ(menu.cursor, MenuQuit) << "Up then Down: back where it was";
    EXPECT_EQ(screen, Playing);
    for (int32_t sym : {KeyReturn, KeyUp, KeyDown, KeyLeft, KeyRight, KeyEscape}) {
        EXPECT_EQ(keys.latch[sym], 1) << "key " << sym;
    }

    // Down runs before Right, so Right acts on the line Down moved to.
    keys = KeyTable();
    menu.cursor = MenuNewGame;
    press(KeyDown);
    press(KeyRight);
    input();
    EXPECT_EQ(menu.cursor, MenuWidth);
    EXPECT_EQ(menu.width, 5);
}

TEST_F(MenuTest, NewGameStartsWithTheMenusValuesAndPlays) {
    // These values differ from the game's constructor arguments and from the menu's defaults, and
    // width differs from height, so a value that is not passed on, or a swapped pair, shows up.
    setState({MenuNewGame, 5, 6, 14, 7, Complex, 1, 1});
    press(KeyReturn);
    input();
    EXPECT_EQ(screen, Playing);
    EXPECT_EQ(game.inProgress, 1);
    EXPECT_EQ(game.width(), 5);
    EXPECT_EQ(game.height(), 6);
    EXPECT_EQ(game.depth(), 14);
    EXPECT_EQ(game.level, 7);
    EXPECT_EQ(game.blockSet, Complex);
    EXPECT_EQ(game.score, 0);
}

TEST_F(MenuTest, QuitSavesTheSettingsAndRequestsTheEnd) {
    // The seven lines expected in the file are height 5, width 6, depth 9, level 2, set 2
    // (Simple), sound 0 and guide 1. The cursor is not stored.
    setState({MenuQuit, 6, 5, 9, 2, Simple, 0, 1});
    press(KeyReturn);
    input();
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(screen, MenuScreen);
    // Height is written before width.
    EXPECT_EQ(readFile("data/settings.dat"), "5\n6\n9\n2\n2\n0\n1\n");
}

struct LineCase {
    int32_t line;
    const char* text;
    int32_t x;
    int32_t y;
};

TEST_F(MenuTest, LinesAreCentredByCharacterCount) {
    const LineCase defaults[] = {
        {0, "New Game", 268, 336},      {1, "Width 4", 275, 304},
        {2, "Height 4", 268, 272},      {3, "Depth 11", 268, 240},
        {4, "Level 3", 275, 208},       {5, "Set  Flat", 262, 176},
        {6, "Sound ON", 268, 144},      {7, "Help Block ON", 236, 112},
        {8, "High Scores", 249, 80},    {9, "Help", 294, 48},
        {10, "Quit", 294, 16},
    };
    for (const LineCase& c : defaults) {
        char text[64];
        menu.menuLineText(game, c.line, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(menuLineX(text), c.x) << c.text;
        EXPECT_EQ(menuLineY(c.line), c.y) << c.text;
    }
}

TEST_F(MenuTest, SetAndSwitchLinesFollowTheirValues) {
    // Includes values the keys cannot produce: set 0 lies outside 1 to 3 and reads "Error", and a
    // switch of 5 reads "ON". A longer text starts further left: "Sound OFF" has one character
    // more than "Sound ON" and starts at 262 instead of 268.
    struct {
        int32_t line, blockSet, soundOn, guideOn;
        const char* text;
        int32_t x;
    } cases[] = {
        {5, 2, 1, 1, "Set  Simple", 249},      {5, 3, 1, 1, "Set  Complex", 242},
        {5, 0, 1, 1, "Set   Error", 249},      {6, 1, 0, 1, "Sound OFF", 262},
        {6, 1, 5, 1, "Sound ON", 268},         {7, 1, 1, 0, "Help Block OFF", 229},
    };
    for (const auto& c : cases) {
        menu.blockSet = c.blockSet;
        game.soundOn = c.soundOn;
        game.guideOn = c.guideOn;
        char text[64];
        menu.menuLineText(game, c.line, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(menuLineX(text), c.x) << c.text;
    }
}

// The pit of the day's line, shown only with a world server set: Up from
// New Game reaches it, Down leaves it for New Game, and Return on it asks
// for the day's pit without leaving the menu. Hidden, the cursor stops at
// New Game as before.
TEST_F(MenuTest, ThePitOfTheDaysLineStandsAboveNewGameWhenShown) {
    // chosen is the dailyChosen flag expected after the press. The last row starts from
    // DailyOffline, so the line can still be chosen after no server was found.
    struct {
        const char* what;
        int32_t daily, cursor, key, cursorAfter, chosen;
    } cases[] = {
        {"hidden: Up on New Game stays", DailyHidden, MenuNewGame, KeyUp, MenuNewGame, 0},
        {"shown: Up on New Game reaches it", DailyIdle, MenuNewGame, KeyUp, MenuDaily, 0},
        {"Up on it stays", DailyIdle, MenuDaily, KeyUp, MenuDaily, 0},
        {"Down on it goes to New Game", DailyIdle, MenuDaily, KeyDown, MenuNewGame, 0},
        {"Down on Quit still stays", DailyIdle, MenuQuit, KeyDown, MenuQuit, 0},
        {"Return on it chooses it", DailyOffline, MenuDaily, KeyReturn, MenuDaily, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        keys = KeyTable();
        menu.daily = c.daily;
        menu.cursor = c.cursor;
        menu.dailyChosen = 0;
        screen = MenuScreen;
        press(c.key);
        input();
        EXPECT_EQ(menu.cursor, c.cursorAfter);
        EXPECT_EQ(menu.dailyChosen, c.chosen);
        EXPECT_EQ(screen, MenuScreen);
        EXPECT_EQ(quit, 0);
    }
}

TEST_F(MenuTest, ThePitOfTheDaysLineSaysWhetherItLoadsOrFoundNoServer) {
    // The loading or offline note follows after two spaces, and DailyIdle adds none. The line's y
    // is the same in all three states: New Game's 336 plus 32.
    const struct {
        int32_t daily;
        const char* text;
    } cases[] = {
        {DailyIdle, "Pit of the Day"},
        {DailyLoading, "Pit of the Day  Loading"},
        {DailyOffline, "Pit of the Day  Offline"},
    };
    for (const auto& c : cases) {
        menu.daily = c.daily;
        char text[64];
        menu.menuLineText(game, MenuDaily, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(menuLineY(MenuDaily), 368) << "a line's height above New Game";
    }
}

}  // namespace
