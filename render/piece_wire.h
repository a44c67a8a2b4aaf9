// The falling piece as a green wireframe of stippled lines.
#pragma once
#include "game/piece.h"
#include "game/pit_geometry.h"

// Draws in the caller's colour and polygon mode (lines). Enters with the
// modelview the grid leaves and leaves it moved (0, 0, +10), on the pit frame,
// which the drop guide builds on. Leaves stippling off, line width 1 and
// texturing on.
void drawPieceWire(const Piece& piece, const PitGeometry& pit);
