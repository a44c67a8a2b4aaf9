// The cubes that have settled in the pit: filled in their layer's colour,
// then outlined in white.
#pragma once
#include <cstdint>

class Game;

// The colour of a cube n layers above the floor (the floor layer is 1); the
// colours repeat every ten layers. Sets the colour with alpha 1.
void setLayerColour(int32_t n);
// Draws every settled cube twice. Enters with the modelview the grid leaves
// and restores it; leaves texturing and line smoothing off, line width 1,
// fill mode and the colour green.
void drawSettled(const Game& game);
