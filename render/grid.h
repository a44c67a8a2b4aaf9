// The pit's red wire grid, compiled into one display list per geometry.
#pragma once
#include <cstdint>

#include "game/pit_geometry.h"

// Compiles (or recompiles under the same name) the grid list for the pit.
void compileGridList(const PitGeometry& pit);
void drawGrid();
uint32_t gridListName();  // 0 before the first compile
