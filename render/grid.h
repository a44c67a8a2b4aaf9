// The pit's red wire grid, compiled into one display list per geometry.
#pragma once
#include <cstdint>

#include "game/pit_geometry.h"

// One display list, made at its first compile and given the new pit's grid
// under the same name at every compile after, so starting games never leaks
// lists. Its owner lives as long as the window's context.
struct GridList {
    uint32_t name = 0;
    bool exists = false;
};

// Compiles (or recompiles under the same name) the grid list for the pit.
void compileGridList(GridList& list, const PitGeometry& pit);
void drawGrid(const GridList& list);
uint32_t gridListName(const GridList& list);  // 0 before the first compile
