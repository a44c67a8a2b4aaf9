// The falling piece as a green wireframe of stippled lines.
#pragma once
#include "game/piece.h"
#include "game/pit_geometry.h"
#include "render/kept_wire.h"
#include "render/wire_plan.h"

// The wire and what it keeps from frame to frame: the lines' plan, and the
// kept wire's OpenGL objects. The program holds one (app/program.h); a test
// may hold its own. Its objects belong to the context current when it drew:
// release them while that context is current (destroying it does not).
class PieceWire {
public:
    // The renderer query decides where the wire may be kept (kept_wire.h).
    explicit PieceWire(RendererQuery renderer = currentRenderer) : kept(renderer) {}

    // Draws in the caller's colour and polygon mode (lines). Enters with the
    // modelview the grid leaves and leaves it moved (0, 0, +10), on the pit
    // frame, which the drop guide builds on. Leaves stippling off, line width
    // 1 and texturing on.
    void draw(const Piece& piece, const PitGeometry& pit);
    // Frees the kept wire's OpenGL objects; the next frames make them anew.
    void release() { kept.release(); }

private:
    KeptWire kept;
    WirePlan plan;  // its lists keep their room from frame to frame
};

// One drawCube per cube of the piece, local (i, j, k) at the corner
// (i, j, k - layersDown) in cells from the current origin. The wire draws the
// piece where it is (0 layers down), the drop guide where it would rest.
void drawPieceCubes(const Piece& piece, const PitGeometry& pit, int32_t layersDown);
