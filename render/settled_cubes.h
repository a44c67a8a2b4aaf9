// The cubes that have settled in the pit: filled in their layer's colour,
// then outlined in white.
#pragma once
#include <cstdint>

class Game;
struct SettledCache;

struct LayerColour {
    float r, g, b;
};

// The colour of a cube n layers above the floor (the floor layer is 1); the
// colours repeat every ten layers. setLayerColour makes it current, alpha 1.
LayerColour layerColour(int32_t n);
void setLayerColour(int32_t n);

// Draws the settled cubes' faces that can show (visible_faces.h), filled,
// then outlined; the picture is that of drawing every cube twice. The faces
// are kept in cache from frame to frame and found again only when the cells
// or the pit's size change: after a landing, a cleared layer or a new game.
// Enters with the modelview the grid leaves and restores it; leaves
// texturing and line smoothing off, line width 1, fill mode, the colour
// green and the client's vertex arrays as it found them.
void drawSettled(SettledCache& cache, const Game& game);
