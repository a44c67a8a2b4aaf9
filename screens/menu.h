// The main menu: eleven lines, five of them settings (files/settings.h, which
// also reads and writes their file), and the sound and drop-guide switches
// (which live in the Game).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/settings.h"
#include "game/key_table.h"
#include "render/draw_assets.h"

class Game;

// A line that holds a setting, with the setting and its limits.
struct MenuSetting : SettingField {
    int32_t line;
};

// The menu's lines, top to bottom; the cursor holds one of these.
enum MenuLine : int32_t {
    MenuNewGame = 0,
    MenuWidth = 1,
    MenuHeight = 2,
    MenuDepth = 3,
    MenuLevel = 4,
    MenuBlockSet = 5,
    MenuSound = 6,
    MenuGuide = 7,
    MenuHighScores = 8,
    MenuHelp = 9,
    MenuQuit = 10,
    MenuLineCount = 11,
    // The pit of the day: shown only with a world server set, above New
    // Game, where none of the eleven lines moves. Up from New Game reaches it.
    MenuDaily = 11,
};

// What the pit of the day's line shows.
enum DailyLine : int32_t {
    DailyHidden = 0,  // no world server set: the menu is its eleven lines
    DailyIdle,
    DailyLoading,     // the day's pit is being asked for
    DailyOffline,     // the last ask found no server
};

struct Menu : Settings {
    int32_t cursor = 0;  // highlighted line, 0..10, or MenuDaily
    int32_t daily = DailyHidden;
    int32_t dailyChosen = 0;  // Return on the pit of the day's line; its owner clears it

    // The settings' defaults and limits, then their file (Settings::initSettings).
    void initMenu(Game& game);
    // The menu's frame: keys first, then the overlay.
    void drawMenu(KeyTable& keys, Game& game, int32_t& screenState, int32_t& quitRequested,
                  const DrawAssets& assets);
    // The six keys, all examined in every call, in their fixed order.
    void menuInput(KeyTable& keys, Game& game, int32_t& screenState, int32_t& quitRequested);
    // Up and Down: the cursor stops at the first and the last line shown.
    void moveCursorUp();
    void moveCursorDown();
    // The text of one menu line, formatted into text (bounded by size).
    void menuLineText(const Game& game, int32_t line, char* text, size_t size) const;
};

// The five settings, in the menu's order: width, height, depth, level, block set.
constexpr int32_t MenuSettingCount = 5;
extern const MenuSetting menuSettings[MenuSettingCount];

// Where a menu line starts, centring 13 units per character on x 320.
int32_t menuLineX(const char* text);
// From the first glyph's left edge to the last one's right, at full size.
int32_t menuLineWidth(const char* text);
// The size a menu line is drawn at: 1, or smaller for a line too wide for
// the menu's background (x 215 to 439), so that it stays inside it.
float menuLineScale(const char* text);
// The menu line's y in the 640 x 480 overlay.
int32_t menuLineY(int32_t line);
