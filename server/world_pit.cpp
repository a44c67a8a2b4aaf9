/*
 * Takes a pit from a replay, checks it against the game's limits, and turns block sets into names
 * and back.
 */
#include "server/world_pit.h"

#include "game/game.h"
#include "game/setting_limits.h"

bool WorldPit::offered() const {
    return widthLimits.holds(width) && heightLimits.holds(height) && depthLimits.holds(depth) &&
           levelLimits.holds(level) && blockSetLimits.holds(blockSet);
}

WorldPit pitOfReplay(const Replay& replay) {
    return WorldPit{replay.width, replay.height, replay.depth, replay.level, replay.blockSet};
}

std::string setName(int32_t blockSet) {
    switch (blockSet) {
    case Flat: return "flat";
    case Simple: return "basic";
    case Complex: return "complex";
    default: return "";
    }
}

int32_t setOfName(const std::string& name) {
    // Asks setName for each set, so the names are written once and both directions agree.
    for (int32_t set : {Flat, Simple, Complex}) {
        if (setName(set) == name) return set;
    }
    return 0;
}
