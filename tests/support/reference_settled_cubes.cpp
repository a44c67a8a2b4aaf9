// The documented drawing of the settled cubes: a filled pass in layer
// colours, then a white outline pass, both over every cube.
#include "support/reference_settled_cubes.h"

#include <GL/gl.h>

#include "game/game.h"
#include "render/cube.h"
#include "render/settled_cubes.h"

namespace {

// Calls draw(x, y, layer) for every settled cube, x outermost, layer innermost.
template <typename Draw>
void forEachSettled(const Game& game, Draw draw) {
    const PitGeometry& pit = game.pit;
    for (int32_t x = 0; x < pit.pitHeight; x++) {
        for (int32_t y = 0; y < pit.pitWidth; y++) {
            for (int32_t z = 0; z < pit.pitDepth; z++) {
                if (game.cells[pit.cellIndex(x, y, z)] != 0) draw(x, y, z);
            }
        }
    }
}

void drawSettledCube(const Game& game, int32_t x, int32_t y, int32_t z) {
    const PitGeometry& pit = game.pit;
    const float cx = static_cast<float>(x) * pit.cellSizeX;
    const float cy = static_cast<float>(y) * pit.cellSizeY;
    const float cz = static_cast<float>(pit.pitDepth - z - 1) * pit.cellSizeZ;
    drawCube(cx, cy, cz, pit.cellSizeX, pit.cellSizeY, pit.cellSizeZ);
}

}  // namespace

void drawSettledReference(const Game& game) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    // The grid left the frame 10 below the pit frame; one layer more up puts
    // a cube's upper face, given as (depth - layer - 1) layers, at its layer's top.
    const float lift = game.pit.cellSizeZ + 10;
    glTranslatef(0, 0, lift);
    forEachSettled(game, [&](int32_t x, int32_t y, int32_t z) {
        setLayerColour(game.pit.pitDepth - z);
        drawSettledCube(game, x, y, z);
    });
    // The outlines lie at the faces' own depth and show through the
    // less-or-equal depth test.
    glLineWidth(2);
    glColor3f(1, 1, 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    forEachSettled(game, [&](int32_t x, int32_t y, int32_t z) { drawSettledCube(game, x, y, z); });
    glLineWidth(1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glTranslatef(0, 0, -lift);
    glDisable(GL_LIGHTING);
    glColor3f(0, 1, 0);
}
