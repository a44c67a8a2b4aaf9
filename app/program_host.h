// The program's side of the rules' interface: sounds, the high score table,
// the screen state, the grid list, the log and standard output.
#pragma once
#include "game/game_host.h"
#include "game/seeded_random.h"

GameHost& programHost();
// The rules' generator, seeded once from the clock at start-up.
SeededRandom& programRandom();
