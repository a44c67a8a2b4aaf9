// Whether the falling piece rests on the floor or on a settled cube.
#include "game/game.h"

// Only the piece's lowest layer is looked at: a settled cube under one of its
// higher layers (an overhang) does not hold it.
int32_t Game::isSupported(const Piece& p) const {
    const int32_t below = p.z + 1;
    for (int32_t i = 0; i < 5; ++i) {
        for (int32_t j = 0; j < 5; ++j) {
            if (p.voxels[Piece::voxelIndex(i, j, p.minZ)] == 0) {
                continue;
            }
            if (below >= pit.pitDepth) {
                return 1;
            }
            if (cells[pit.cellIndex(p.x + i, p.y + j, below)] != 0) {
                return 1;
            }
        }
    }
    return 0;
}
