// A pit as the world's tables tell setups apart: its size, level and block
// set, and the names the answers give the sets.
#pragma once
#include <cstdint>
#include <string>

#include "game/replay.h"

struct WorldPit {
    int32_t width = 0, height = 0, depth = 0, level = 0, blockSet = 0;

    bool operator==(const WorldPit& o) const {
        return width == o.width && height == o.height && depth == o.depth && level == o.level &&
               blockSet == o.blockSet;
    }
    // Inside the menu's limits: the only setups a game can have.
    bool offered() const;
};

WorldPit pitOfReplay(const Replay& replay);
// "flat", "basic", "complex"; empty for a set outside them.
std::string setName(int32_t blockSet);
// 0 for a name that is none of them.
int32_t setOfName(const std::string& name);
