// What the drawing keeps between frames for one scene: the pit's grid list
// and the settled cubes' faces. Its owner (the program, a watched replay, a
// test) hands it to drawScene; it lives as long as the window's context.
#pragma once
#include "render/grid.h"
#include "render/settled_cache.h"

struct DrawCaches {
    GridList grid;
    SettledCache settled;
};
