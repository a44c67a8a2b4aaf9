/*
 * Checks a pit against the menu's limits, copies one out of a replay, and turns block set numbers
 * into the server's names and back.
 */
#include "world/world_setup.h"

#include "game/game.h"
#include "game/setting_limits.h"

bool WorldSetup::offered() const {
    return widthLimits.holds(width) && heightLimits.holds(height) && depthLimits.holds(depth) &&
           levelLimits.holds(level) && blockSetLimits.holds(blockSet);
}

WorldSetup pitOfReplay(const Replay& replay) {
    return WorldSetup{replay.width, replay.height, replay.depth, replay.level, replay.blockSet};
}

const char* worldSetName(int32_t blockSet) {
    switch (blockSet) {
    case Flat: return "flat";
    case Simple: return "basic";
    case Complex: return "complex";
    default: return "";
    }
}

int32_t worldSetOfName(const std::string& name) {
    // Looks names up through worldSetName, so both directions agree; an empty name matches none
    // and gives 0.
    for (int32_t set : {Flat, Simple, Complex}) {
        if (name == worldSetName(set)) return set;
    }
    return 0;
}
