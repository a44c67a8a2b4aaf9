// A pit as the world's tables tell setups apart: its size, level and block
// set, and the names the answers give the sets. The server keys its tables by
// it and the game asks for a table by it: one record on both sides.
#pragma once
#include <cstdint>
#include <string>

#include "game/replay.h"

struct WorldSetup {
    int32_t width = 0, height = 0, depth = 0, level = 0, blockSet = 0;

    bool operator==(const WorldSetup& o) const {
        return width == o.width && height == o.height && depth == o.depth && level == o.level &&
               blockSet == o.blockSet;
    }
    // Inside the menu's limits: the only setups a game can have.
    bool offered() const;
};

WorldSetup pitOfReplay(const Replay& replay);
// "flat", "basic", "complex" for the block sets 1..3, "" for any other.
const char* worldSetName(int32_t blockSet);
// The block set of one of those names; 0 for a name that is none of them.
int32_t worldSetOfName(const std::string& name);
