// A recorded game: its length, and the fingerprint of its pit.
#include "game/replay.h"

uint64_t Replay::playTime() const {
    uint64_t total = 0;
    for (const ReplayStep& step : steps) {
        if (step.kind == ReplayFrames) total += step.fallTime;
    }
    return total;
}

// FNV-1a over the cells, one byte each.
uint32_t pitCheckOf(const std::vector<int32_t>& cells) {
    uint32_t hash = 2166136261u;
    for (int32_t cell : cells) {
        hash ^= static_cast<uint32_t>(cell) & 0xFFu;
        hash *= 16777619u;
    }
    return hash;
}
