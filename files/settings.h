// The settings a game starts with (the pit's size, the level and the block
// set) with their limits, and their file, data/settings.dat, which holds the
// game's two switches too. The menu shows and changes them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class Game;
struct Settings;

// One setting with its limits.
struct SettingField {
    int32_t Settings::*value;
    int32_t Settings::*minimum;
    int32_t Settings::*maximum;
};

struct Settings {
    int32_t height = 0, width = 0, depth = 0, level = 0, blockSet = 0;
    int32_t minHeight = 0, minWidth = 0, minDepth = 0, minLevel = 0, minBlockSet = 0;
    int32_t maxHeight = 0, maxWidth = 0, maxDepth = 0, maxLevel = 0, maxBlockSet = 0;

    // Defaults and limits; sets the game's switches on, then reads the file.
    void initSettings(Game& game);
    // Stores value in the setting, brought into the setting's limits.
    void setSetting(const SettingField& setting, int32_t value);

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
};

// The five settings, in the menu's order: width, height, depth, level, block set.
constexpr int32_t SettingCount = 5;
extern const SettingField settingFields[SettingCount];
