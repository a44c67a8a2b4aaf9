// The window pixels the falling piece's wire may light: a strip along each of
// its lines, wide enough for the line's width and its ends.
#pragma once
#include <vector>

#include "render/wire_plan.h"

// The window pixels from (x0, y0) up to but not including (x1, y1).
struct PixelBox {
    int x0, y0, x1, y1;
};

// A line of the wire in window pixels, the same drawn from either end.
struct WindowSegment {
    double x0, y0, x1, y1;
};

struct WireCover {
    std::vector<float> strips;  // window x, y; four corners a strip
    PixelBox box;               // all of them, within the viewport
    // The distinct lines the strips lie along; kept with the cover so that
    // the list keeps its room from piece to piece.
    std::vector<WindowSegment> segments = {};
};

// Where a line's corner leaves the view, the whole viewport.
void coverWire(const WirePlan& plan, const WindowProjection& window, WireCover& cover);
