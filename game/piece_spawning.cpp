// Choosing a random shape of the block set that fits the pit, and placing it.
#include "game/game.h"
#include "game/shape_catalogue.h"

namespace {

struct ShapeRange {
    int32_t first, last;
};

ShapeRange shapeRangeOf(int32_t blockSet) {
    switch (blockSet) {
    case Simple: return {0, 20};
    case Complex: return {21, 34};
    default: return {0, 8};  // any unknown set plays as Flat
    }
}

// A shape fits when its largest extent is at most the pit's smallest size,
// whatever axis either lies on, so no turn can ever make it stick out.
bool pieceFits(const Piece& p, const PitGeometry& pit) {
    int32_t smallest = pit.pitWidth;
    if (pit.pitHeight < smallest) smallest = pit.pitHeight;
    if (pit.pitDepth < smallest) smallest = pit.pitDepth;
    return p.sizeX <= smallest && p.sizeY <= smallest && p.sizeZ <= smallest;
}

bool shapeFits(int32_t s, const PitGeometry& pit) {
    Piece trial;
    trial.buildPiece(ShapeCatalogue::shapes[s].moves, ShapeCatalogue::shapes[s].moveCount, pit);
    return pieceFits(trial, pit);
}

bool rangeHasFittingShape(ShapeRange range, const PitGeometry& pit) {
    for (int32_t s = range.first; s <= range.last; ++s) {
        if (shapeFits(s, pit)) return true;
    }
    return false;
}

}  // namespace

void Game::spawnPiece() {
    const ShapeRange range = shapeRangeOf(blockSet);
    // In a pit too narrow for every shape of the set (a Complex game in a pit
    // one cell wide) the draw below would never end; the single cube fits
    // every pit, so it stands in.
    const bool drawable = rangeHasFittingShape(range, pit);
    for (;;) {
        int32_t s = 0;
        if (drawable) {
            do {
                s = random.next() % ShapeCatalogue::shapeCount;
            } while (s < range.first || s > range.last);
        }
        const Shape& shape = ShapeCatalogue::shapes[s];
        // The build leaves the piece's extents computed for the fit test.
        piece.buildPiece(shape.moves, shape.moveCount, pit);
        dropping = 0;
        if (pieceFits(piece, pit)) break;
    }
    // The highest layer starts in layer 0, at the pit's opening.
    piece.z = piece.sizeZ - 1;
}
