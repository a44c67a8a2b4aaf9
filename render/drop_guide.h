// The drop guide: translucent cubes where the piece would come to rest if it
// fell straight down the pit from the opening.
#pragma once
#include <cstdint>

#include "game/piece.h"

class Game;

// The layer in which the piece's lowest cubes would come to rest, searched
// from the opening down over the piece's lowest layer only.
int32_t guideLayer(const Game& game, const Piece& piece);
// Draws only while the game's guideOn is exactly 1; otherwise makes no GL
// call. Must follow the piece's wire in the same frame: it builds on the pit
// frame the wire leaves, and leaves it moved a further (0, 0, +10).
void drawDropGuide(const Game& game, const Piece& piece);
