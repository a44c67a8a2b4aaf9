// One replay file, read within its bound and checked. (The replays kept with
// the high scores are written by files/high_score_replays.cpp, which names
// each after its bytes.)
#pragma once
#include "game/replay.h"
#include "game/replay_format.h"

// Reads the replay at path; what says what is wrong when it cannot be used.
ReplayReading loadReplay(const char* path, Replay& replay);
