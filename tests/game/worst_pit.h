// The heaviest scene the menu allows, which the drawing tests prove and the
// benchmark times: the largest pit, every layer a cube can settle in full
// but for one hole, a five-cube piece over the middle, the drop guide on.
#pragma once
#include "game/game.h"
#include "game/shape_catalogue.h"

// Restarts the game as a 7 x 7 x 18 pit and fills it that way, with a score
// for the score line. The holes wander from layer to layer, so each shows
// some of the layer under it.
inline void makeWorstPit(Game& game) {
    constexpr int32_t side = 7, depth = 18;
    constexpr int32_t fiveCubeShape = 13;  // a T of five cubes
    game.restartGame(side, side, depth, 3, Simple);
    const PitGeometry& pit = game.pit;
    // Layers 0 and 1 stay empty: a cube never settles there.
    for (int32_t z = 2; z < depth; z++) {
        const int32_t holeX = (3 * z) % side, holeY = (5 * z + 1) % side;
        for (int32_t x = 0; x < side; x++) {
            for (int32_t y = 0; y < side; y++) {
                game.cells[pit.cellIndex(x, y, z)] = (x == holeX && y == holeY) ? 0 : 1;
            }
        }
    }
    const Shape& shape = ShapeCatalogue::shapes[fiveCubeShape];
    game.piece.buildPiece(shape.moves, shape.moveCount, pit);
    game.piece.x = (side - game.piece.sizeX) / 2;
    game.piece.y = (side - game.piece.sizeY) / 2;
    game.piece.z = game.piece.sizeZ - 1;
    game.guideOn = 1;
    game.score = 98765;
}
