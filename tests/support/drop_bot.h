// A player for the tests and the benchmark that plays by the rules, as the
// program does, and records the game: each frame it may slide the piece
// (chosen by its own generator, so each style plays another game) and drops
// it every other frame, or, paced, lets it sink at the pit's own speed as a
// person would. Its replays are real games; their scores are what the rules
// gave them.
#pragma once
#include <cstdint>

#include "game/replay.h"

struct BotGame {
    int32_t width, height, depth, level, blockSet;
    uint32_t seed;
    uint32_t style;  // which of the bot's ways to play
    bool paced = false;
};

// The recorded game, played to its end. scoreEnters answers the end's
// question about the table, as a QuietHost does.
Replay playDropBot(const BotGame& game, bool scoreEnters = true);
