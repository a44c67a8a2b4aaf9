// Which stippled lines draw the falling piece's wire: every edge of every
// face once, as the face outlines would draw it, but no line twice.
#pragma once
#include <cstdint>
#include <vector>

#include "game/piece.h"
#include "game/pit_geometry.h"

// Where the current matrices put a point of the modelview's frame, in window
// pixels: projection times modelview, then the viewport.
struct WindowProjection {
    double matrix[16];  // column-major, as OpenGL keeps it
    double viewport[4];
    // False when the point lies outside the view volume, or too near its
    // border to tell, where the renderer clips what it draws.
    bool toWindow(const float v[3], double& x, double& y) const;
};

struct WireLine {
    float from[3], to[3];
};

// A stippled line lights every other pixel counted from its start; which of
// the two depends on how many pixels the face outline had counted before it.
struct WirePlan {
    std::vector<WireLine> firstPixelDark;  // as 0xAAAA draws a line of its own
    std::vector<WireLine> firstPixelLit;   // as 0x5555 draws it
    // Faces whose counts cannot be told from here: cut by the border of the
    // view, or with an edge too near a whole number of pixels long. Drawn
    // as outlines, as ever; four corners each, in drawCube's order.
    std::vector<float> wholeFaces;
};

// The lines of the piece's cubes, at the same corners drawPieceCubes gives
// them, in the frame of the piece's corner.
void planWire(const Piece& piece, const PitGeometry& pit, const WindowProjection& window,
              WirePlan& plan);
