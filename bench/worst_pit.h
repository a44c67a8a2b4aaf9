// The heaviest scene the menu allows: the largest pit, every layer a cube can
// settle in full but for one hole, a five-cube piece over the middle.
#pragma once
#include "game/game.h"

// Fills game's pit (restarted as 7 x 7 x 18) that way, with the drop guide on
// and a score on the score line. The holes wander from layer to layer, so
// each shows the layer under it.
void makeWorstPit(Game& game);
