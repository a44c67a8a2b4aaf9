// The faces of the settled cubes that can show. A face is left out when a
// settled cube fills the cell on its other side, or when it lies on a wall
// or the floor: the eye is always over the middle of the pit, above its
// opening, so such a face is covered by its cube's other faces.
//
// One exception keeps the picture that of the documented drawing, which
// fills every face: a face on a wall or the floor that meets a kept face of
// its own cube at an edge is kept. Along that edge its fill decides, pixel
// by pixel, whether the white outline or the face shows.
#pragma once
#include <cstddef>
#include <vector>

#include "render/settled_cubes.h"

class Game;

struct SettledFaces {
    // Faces of one colour, one after another in corners.
    struct Run {
        LayerColour colour;
        size_t firstFace, faceCount;
    };
    std::vector<float> corners;  // x, y, z of four corners a face
    std::vector<Run> runs;       // in the order the colours first appear
    size_t faceCount() const { return corners.size() / 12; }
};

// The faces kept, placed as drawSettled places its cubes, with the floats the
// documented drawing gives them, grouped by colour. Within a colour they keep
// the documented order: cube by cube, x outermost, layer innermost, each
// cube's faces as drawCube orders them.
SettledFaces visibleSettledFaces(const Game& game);
