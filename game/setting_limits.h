// The settings a game can start with: what the menu offers for the pit's
// size along each axis, the level and the block set. The menu keeps its
// values inside them, so no recorded game holds anything else, and a replay
// that does was not recorded by this program.
#pragma once
#include <cstdint>

#include "game/game.h"

struct SettingLimits {
    int32_t low, high;

    bool holds(int32_t value) const { return value >= low && value <= high; }
};

constexpr SettingLimits widthLimits{3, 7};
constexpr SettingLimits heightLimits{3, 7};
constexpr SettingLimits depthLimits{6, 18};
constexpr SettingLimits levelLimits{0, 9};
constexpr SettingLimits blockSetLimits{Flat, Complex};

// What the menu holds before its settings file is read, and so what a new
// player's first game is played with.
constexpr int32_t defaultWidth = 4;
constexpr int32_t defaultHeight = 4;
constexpr int32_t defaultDepth = 11;
constexpr int32_t defaultLevel = 3;
constexpr int32_t defaultBlockSet = Flat;
