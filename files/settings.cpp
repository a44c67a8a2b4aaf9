// The settings' defaults and limits.
#include "files/settings.h"

#include <algorithm>

#include "game/game.h"
#include "game/setting_limits.h"

// Fills in the built-in values and limits and then lets the file override the values. The load
// must come last: lines missing from the file keep the defaults, and readSettings clamps through
// setSetting, which needs the limits in place.
void Settings::initSettings(Game& game) {
    width = defaultWidth;
    height = defaultHeight;
    depth = defaultDepth;
    level = defaultLevel;
    blockSet = defaultBlockSet;
    minWidth = widthLimits.low;
    minHeight = heightLimits.low;
    minDepth = depthLimits.low;
    minLevel = levelLimits.low;
    minBlockSet = blockSetLimits.low;
    maxWidth = widthLimits.high;
    maxHeight = heightLimits.high;
    maxDepth = depthLimits.high;
    maxLevel = levelLimits.high;
    maxBlockSet = blockSetLimits.high;
    game.soundOn = 1;
    game.guideOn = 1;
    loadSettings("settings.dat", game);
}

// These are pointers to members, so one loop over the table serves any Settings object.
const SettingField settingFields[SettingCount] = {
    {&Settings::width, &Settings::minWidth, &Settings::maxWidth},
    {&Settings::height, &Settings::minHeight, &Settings::maxHeight},
    {&Settings::depth, &Settings::minDepth, &Settings::maxDepth},
    {&Settings::level, &Settings::minLevel, &Settings::maxLevel},
    {&Settings::blockSet, &Settings::minBlockSet, &Settings::maxBlockSet},
};

// Before initSettings both limits are 0, so any value would be stored as 0.
void Settings::setSetting(const SettingField& setting, int32_t value) {
    this->*setting.value = std::clamp(value, this->*setting.minimum, this->*setting.maximum);
}
