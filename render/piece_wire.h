// The falling piece as a green wireframe of stippled lines.
#pragma once
#include "game/piece.h"
#include "game/pit_geometry.h"

// Draws in the caller's colour and polygon mode (lines). Enters with the
// modelview the grid leaves and leaves it moved (0, 0, +10), on the pit frame,
// which the drop guide builds on. Leaves stippling off, line width 1 and
// texturing on.
void drawPieceWire(const Piece& piece, const PitGeometry& pit);

// One drawCube per cube of the piece, local (i, j, k) at the corner
// (i, j, k - layersDown) in cells from the current origin. The wire draws the
// piece where it is (0 layers down), the drop guide where it would rest.
void drawPieceCubes(const Piece& piece, const PitGeometry& pit, int32_t layersDown);
