// Quarter turns of a piece about its own axes.
#include "game/piece.h"

Point3 rotatePoint(int32_t code, int32_t x, int32_t y, int32_t z) {
    switch (code) {
    case 0: return {x, -z, y};
    case 1: return {x, z, -y};
    case 2: return {z, y, -x};
    case 3: return {-z, y, x};
    case 4: return {-y, x, z};
    case 5: return {y, -x, z};
    default: return {x, y, z};
    }
}

void Piece::rotatePiece(int32_t code, const PitGeometry& pit) {
    Point3 turned[125];
    int32_t count = 0;
    Point3 low = {0, 0, 0};
    for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = 0; j < 5; ++j) {
            for (int32_t k = 0; k < 5; ++k) {
                if (voxels[voxelIndex(i, j, k)] == 0) {
                    continue;
                }
                Point3 p = rotatePoint(code, i, j, k);
                if (p.x < low.x) low.x = p.x;
                if (p.y < low.y) low.y = p.y;
                if (p.z < low.z) low.z = p.z;
                turned[count++] = p;
            }
        }
    }
    // Shifting by the minima makes the turned shape touch local 0 on every
    // axis again, so a turn and its inverse give back the same voxels.
    clearVoxels();
    for (int32_t n = 0; n < count; ++n) {
        voxels[voxelIndex(turned[n].x - low.x, turned[n].y - low.y, turned[n].z - low.z)] = 1;
    }
    computeBounds();
    movePiece(0, 0, 0, pit);
}
