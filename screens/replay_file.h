// One replay file: read within its bound and checked, or written whole.
#pragma once
#include "game/replay.h"
#include "game/replay_format.h"

// Reads the replay at path; what says what is wrong when it cannot be used.
ReplayReading loadReplay(const char* path, Replay& replay);
// Replaces the file at path with the replay, whole or not at all; 1 on success.
int saveReplay(const char* path, const Replay& replay);
