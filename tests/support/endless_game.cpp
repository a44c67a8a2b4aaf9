#include "endless_game.h"

Replay endlessGame(size_t steps) {
    Replay replay;
    replay.width = 4;
    replay.height = 4;
    replay.depth = 11;
    replay.level = 3;
    replay.blockSet = 1;
    replay.steps.resize(steps);
    if (steps == 0) return replay;
    replay.steps[0].kind = ReplayResume;
    // 'n', the last play key, throws the falling piece away for a new one.
    for (size_t i = 1; i < steps; ++i) {
        replay.steps[i].fallTime = 1;
        if (i % 1000 == 1) replay.steps[i].keys = 1u << (ReplayKeyCount - 1);
    }
    return replay;
}
