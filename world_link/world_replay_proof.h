// Whether a world entry's downloaded replay may be watched: it is read by the
// bounded reader and played through the rules to its end, as --verify does,
// and it must reach the score the world table gives it. A table that says
// one score for a replay that proves another is not believed.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "game/replay_format.h"

// Why the replay may not be played (one line for the player), or "" when it
// proves tableScore; replay gets what was read. stop gives the proof up.
std::string worldReplayProblem(const std::vector<uint8_t>& bytes, int64_t tableScore, Replay& replay,
                               const std::atomic<bool>& stop);
