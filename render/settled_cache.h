// The settled cubes' faces kept from frame to frame, and what they were
// found from. Its owner draws one pit at a time through it.
#pragma once
#include <cstdint>
#include <vector>

#include "render/visible_faces.h"

// Keyed by the cells themselves rather than told of changes, so no path that
// changes the pit (a test's hand-set cell among them) can leave stale cubes
// on the screen; comparing the cells costs far less than a frame.
struct SettledCache {
    std::vector<int32_t> cells;
    int32_t width = -1, height = -1, depth = -1;
    SettledFaces faces;
};
