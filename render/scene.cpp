// The 3D scene: grid, settled cubes, wire piece, drop guide and score line.
#include "render/scene.h"

#include <GL/gl.h>

#include "render/drop_guide.h"
#include "render/font.h"
#include "render/grid.h"
#include "render/settled_cubes.h"

void drawScene(const Game& scene, const DrawAssets& assets, DrawCaches& caches, PieceWire& wire) {
    SettledCache& settled = caches.settled;
    drawScene(scene, assets, caches.grid, wire,
              [&settled](const Game& game) { drawSettled(settled, game); });
}

void drawScene(const Game& scene, const DrawAssets& assets, const GridList& grid,
               PieceWire& wire, const SettledCubesDrawing& drawSettledCubes) {
    drawScene(scene, assets, grid, drawSettledCubes,
              [&](const Piece& piece, const PitGeometry& pit) { wire.draw(piece, pit); });
}

void drawScene(const Game& scene, const DrawAssets& assets, const GridList& grid,
               const SettledCubesDrawing& drawSettledCubes, const PieceWireDrawing& drawWire) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -12.6f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(1, 0, 0);
    // No matrix is saved between these calls: each starts from the
    // modelview the one before it leaves (grid: a further (-2.5, -2.5, -10);
    // settled cubes: nothing; the wire: +10 along z; the guide: +10 more).
    drawGrid(grid);
    drawSettledCubes(scene);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(0, 1, 0, 0.8f);
    drawWire(scene.piece, scene.pit);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawDropGuide(scene, scene.piece);
    glColor4f(1, 1, 1, 1);
    drawScore(assets, scene.score);
}
