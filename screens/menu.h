// The main menu: eleven lines, five settings with their limits, the sound and
// drop-guide switches (which live in the Game), and the settings file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/key_table.h"
#include "render/draw_assets.h"

class Game;
struct Menu;

// A line that holds a setting, with the setting and its limits.
struct MenuSetting {
    int32_t line;
    int32_t Menu::*value;
    int32_t Menu::*minimum;
    int32_t Menu::*maximum;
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
};

struct Menu {
    int32_t cursor = 0;  // highlighted line, 0..10
    int32_t height = 0, width = 0, depth = 0, level = 0, blockSet = 0;
    int32_t minHeight = 0, minWidth = 0, minDepth = 0, minLevel = 0, minBlockSet = 0;
    int32_t maxHeight = 0, maxWidth = 0, maxDepth = 0, maxLevel = 0, maxBlockSet = 0;

    // Defaults and limits; sets the game's switches on, then reads the file.
    void initMenu(Game& game);
    // The menu's frame: keys first, then the overlay.
    void drawMenu(KeyTable& keys, Game& game, int32_t& screenState, int32_t& quitRequested,
                  const DrawAssets& assets);
    // Stores value in the setting, brought into the setting's limits.
    void setSetting(const MenuSetting& setting, int32_t value);

    // Reads data/<name> into the settings and the game's two switches. Missing
    // lines keep their values; values are brought into the limits and a switch
    // read as anything but 0 is stored as 1. 0 when the file cannot be opened.
    int loadSettings(const char* name, Game& game);
    // The same from a file already open, read no further than the data files'
    // bounds (platform/line_reader.h).
    void readSettings(FILE* file, Game& game);
    // The seven lines saveSettings writes.
    std::string settingsText(const Game& game) const;
    // Replaces data/<name> with the seven values, whole or not at all; 1 on
    // success, 0 (after a message on standard output) on failure.
    int saveSettings(const char* name, const Game& game) const;
    // The six keys, all examined in every call, in their fixed order.
    void menuInput(KeyTable& keys, Game& game, int32_t& screenState, int32_t& quitRequested);
    // The text of one menu line, formatted into text (bounded by size).
    void menuLineText(const Game& game, int32_t line, char* text, size_t size) const;
};

// The five settings, in the menu's order: width, height, depth, level, block set.
constexpr int32_t MenuSettingCount = 5;
extern const MenuSetting menuSettings[MenuSettingCount];

// Where a menu line starts, centring 13 units per character on x 320.
int32_t menuLineX(const char* text);
// The menu line's y in the 640 x 480 overlay.
int32_t menuLineY(int32_t line);
