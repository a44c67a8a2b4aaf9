// The falling piece: a 5 x 5 x 5 voxel grid of its own placed in the pit by an
// offset. Local (i, j, k) stands in pit cell (x + i, y + j, z - k): local k
// grows toward the opening while pit layers grow toward the floor.
#pragma once
#include <cstdint>

#include "game/pit_geometry.h"

struct Piece {
    int32_t x = 0;  // pit x of local x 0
    int32_t y = 0;  // pit y of local y 0
    int32_t z = 0;  // pit layer of local layer 0, the piece's lowest layer
    int32_t sizeX = 0, sizeY = 0, sizeZ = 0;  // highest set local coordinate + 1
    int32_t minX = 0, minY = 0, minZ = 0;     // lowest set local coordinate
    int32_t voxels[125] = {};                 // local (i, j, k) is 25 i + 5 j + k
    int32_t moveCount = 0;                    // moves of the shape it was built from

    static int32_t voxelIndex(int32_t i, int32_t j, int32_t k) { return 25 * i + 5 * j + k; }

    void clearVoxels();
    // Walks the move codes from the local origin, marking every cube the cursor
    // stands on, then places the piece in the pit's corner.
    void buildPiece(const int32_t* moves, int32_t count, const PitGeometry& pit);
    void computeBounds();
    // Adds the displacement (dz = +1 is one layer down) and clamps into the pit.
    void movePiece(int32_t dx, int32_t dy, int32_t dz, const PitGeometry& pit);
    // A quarter turn (codes 0..5) about the piece's own axes, then the clamp.
    void rotatePiece(int32_t code, const PitGeometry& pit);
};

struct Point3 {
    int32_t x, y, z;
};

// One quarter turn of a local position: 0/1 about x, 2/3 about y, 4/5 about z;
// each even code and the odd code after it undo each other.
Point3 rotatePoint(int32_t code, int32_t x, int32_t y, int32_t z);
