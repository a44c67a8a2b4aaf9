// The program's side of the rules' interface: sounds, the high score table,
// the screen state, the grid list, the log and standard output.
#pragma once
#include "game/game_host.h"
#include "game/seeded_random.h"

GameHost& programHost();
// The rules' generator, seeded once from the clock at start-up.
SeededRandom& programRandom();
// The next new game starts from this seed (the pit of the day's) instead of
// the next of the program's own sequence, which the game after it takes up
// again where it was.
void seedNextGame(uint32_t seed);
