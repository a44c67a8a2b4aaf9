// The main menu: eleven lines, five settings with their limits, the sound and
// drop-guide switches (which live in the Game), and the settings file.
#pragma once
#include <cstdint>

class Game;

struct Menu {
    int32_t cursor = 0;  // highlighted line, 0..10
    int32_t height = 0, width = 0, depth = 0, level = 0, blockSet = 0;
    int32_t minHeight = 0, minWidth = 0, minDepth = 0, minLevel = 0, minBlockSet = 0;
    int32_t maxHeight = 0, maxWidth = 0, maxDepth = 0, maxLevel = 0, maxBlockSet = 0;

    // Defaults and limits; sets the game's switches on, then reads the file.
    void initMenu(Game& game);
    // The menu's frame: keys first, then the overlay. Uses the program's records.
    void drawMenu();
    // Further operations (loadSettings, saveSettings, menuInput) are declared
    // here by the screens code that implements them.
};
