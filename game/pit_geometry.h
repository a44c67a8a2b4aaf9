// The pit's size in cells and the size of one cell in model units. Whatever
// the number of cells, the pit is 5 x 5 x 10 units: more cells, smaller cells.
#pragma once
#include <cstdint>

struct PitGeometry {
    int32_t pitWidth = 0;   // cells along y (the menu's "Width")
    int32_t pitHeight = 0;  // cells along x (the menu's "Height")
    int32_t pitDepth = 0;   // layers along z, 0 at the opening
    float cellSizeX = 0;    // 5 / pitHeight
    float cellSizeY = 0;    // 5 / pitWidth
    float cellSizeZ = 0;    // 10 / pitDepth

    // x varies fastest, then y, then the layer. No bounds are tested.
    int32_t cellIndex(int32_t x, int32_t y, int32_t z) const {
        return x + pitHeight * (y + pitWidth * z);
    }
};

// Sizes a pit may have along any axis. Below one cell there is no pit; the
// upper bound keeps the cell array small enough to allocate and its indices
// well inside 32 bits.
constexpr int32_t minPitSize = 1;
constexpr int32_t maxPitSize = 64;

// Brings a requested size into minPitSize..maxPitSize.
int32_t clampPitSize(int32_t size);
