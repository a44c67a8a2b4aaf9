// A small replay for the tests of replay files and of the replays kept with
// the high score entries: a 3 x 3 x 6 Flat game whose seed says whose it is,
// with a step of each kind, so that a file written from it holds keys too.
#pragma once
#include <cstdint>

#include "game/game.h"
#include "game/replay.h"

inline Replay replayOf(uint32_t seed, int32_t score) {
    Replay r;
    r.width = r.height = 3;
    r.depth = 6;
    r.level = 2;
    r.blockSet = Flat;
    r.seed = seed;
    r.score = score;
    ReplayStep resume;
    resume.kind = ReplayResume;
    resume.guideOn = 1;
    ReplayStep frames;
    frames.keys = 3;
    frames.fallTime = 400;
    r.steps = {resume, frames};
    return r;
}
