// The falling piece's wire drawn exactly as documented: every face of every
// cube as a stippled outline, shared edges and all. The program draws each
// distinct stippled edge once; this drawing is what it is measured against,
// pixel for pixel in the tests and for its cost in the benchmark.
#pragma once
#include "game/piece.h"
#include "game/pit_geometry.h"

// Leaves the same state and modelview as drawPieceWire.
void drawPieceWireReference(const Piece& piece, const PitGeometry& pit);
