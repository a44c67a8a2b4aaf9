// A replay of a game that never ends, for the limits on proofs: it asks for
// a new piece each second, long before the one falling lands.
#pragma once
#include <cstddef>

#include "game/replay.h"

// `steps` steps of 1 ms each, in the menu's default pit.
Replay endlessGame(size_t steps);
