// Building a piece from a shape's walk, its extents, and the clamped move.
#include "game/piece.h"

void Piece::clearVoxels() {
    for (int32_t& v : voxels) {
        v = 0;
    }
}

namespace {

// One step of the walk's cursor; a step that would leave the 5 x 5 x 5 grid
// is not taken. Returns false for a code that is not a move at all.
bool stepCursor(int32_t code, int32_t cursor[3]) {
    static const int32_t axisOf[6] = {1, 0, 0, 1, 2, 2};
    static const int32_t deltaOf[6] = {1, -1, 1, -1, -1, 1};
    if (code < 0 || code > 5) {
        return false;
    }
    int32_t next = cursor[axisOf[code]] + deltaOf[code];
    if (next >= 0 && next <= 4) {
        cursor[axisOf[code]] = next;
    }
    return true;
}

}  // namespace

void Piece::buildPiece(const int32_t* moves, int32_t count, const PitGeometry& pit) {
    clearVoxels();
    int32_t cursor[3] = {0, 0, 0};
    voxels[voxelIndex(0, 0, 0)] = 1;
    for (int32_t n = 0; n < count; ++n) {
        // A refused step still marks the cube under the cursor.
        if (stepCursor(moves[n], cursor)) {
            voxels[voxelIndex(cursor[0], cursor[1], cursor[2])] = 1;
        }
    }
    moveCount = count;
    x = y = z = 0;
    computeBounds();
    movePiece(0, 0, 0, pit);
}

void Piece::computeBounds() {
    int32_t lo[3] = {5, 5, 5};
    int32_t hi[3] = {0, 0, 0};
    for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = 0; j < 5; ++j) {
            for (int32_t k = 0; k < 5; ++k) {
                if (voxels[voxelIndex(i, j, k)] == 0) {
                    continue;
                }
                const int32_t at[3] = {i, j, k};
                for (int32_t a = 0; a < 3; ++a) {
                    if (at[a] < lo[a]) lo[a] = at[a];
                    if (at[a] > hi[a]) hi[a] = at[a];
                }
            }
        }
    }
    sizeX = hi[0] + 1;
    sizeY = hi[1] + 1;
    sizeZ = hi[2] + 1;
    minX = lo[0];
    minY = lo[1];
    minZ = lo[2];
}

void Piece::movePiece(int32_t dx, int32_t dy, int32_t dz, const PitGeometry& pit) {
    x += dx;
    y += dy;
    z += dz;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // A piece poking out of the opening is pushed down until its highest
    // layer is one below the top, not flush with it: a turn near the top
    // therefore also drops the piece a layer.
    if (z + 1 < sizeZ) z = sizeZ;
    if (x + sizeX > pit.pitHeight) x = pit.pitHeight - sizeX;
    if (y + sizeY > pit.pitWidth) y = pit.pitWidth - sizeY;
    if (z > pit.pitDepth) z = pit.pitDepth - sizeZ;
}
