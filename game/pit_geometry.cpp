// Setting the pit's size: cell sizes and the grid's display list.
#include "game/game.h"

#include <algorithm>

int32_t clampPitSize(int32_t size) {
    return std::clamp(size, minPitSize, maxPitSize);
}

// Sizes are brought into range here, the first thing the constructor and a
// restart do, so a size that cannot make a pit (say from a hand-edited
// settings file) never reaches the cell array, the pieces or the grid.
void Game::setPitGeometry(int32_t width, int32_t height, int32_t depth) {
    width = clampPitSize(width);
    height = clampPitSize(height);
    depth = clampPitSize(depth);
    pit.pitWidth = width;
    pit.pitHeight = height;
    pit.pitDepth = depth;
    pit.cellSizeZ = static_cast<float>(10.0 / depth);
    pit.cellSizeY = static_cast<float>(5.0 / width);
    pit.cellSizeX = static_cast<float>(5.0 / height);
    host.compileGrid(pit);
}
