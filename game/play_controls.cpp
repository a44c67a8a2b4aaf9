// The keys of play: moves, turns, the drop and a new piece.
#include "game/game.h"

namespace {

struct MoveKey {
    int32_t sym;
    int32_t dx, dy;
};

struct TurnKey {
    int32_t sym;
    int32_t code, inverse;
};

const MoveKey moveKeys[] = {
    {KeyUp, 0, 1},
    {KeyDown, 0, -1},
    {KeyLeft, -1, 0},
    {KeyRight, 1, 0},
};

const TurnKey turnKeys[] = {
    {KeyQ, 0, 1}, {KeyA, 1, 0}, {KeyW, 2, 3}, {KeyS, 3, 2}, {KeyE, 4, 5}, {KeyD, 5, 4},
};

}  // namespace

// A move or turn that would leave the piece resting is taken back at once, so
// a piece comes to rest only through the fall step.
void Game::handlePlayInput(KeyTable& keys) {
    for (const MoveKey& k : moveKeys) {
        if (!keyFires(keys, k.sym)) continue;
        piece.movePiece(k.dx, k.dy, 0, pit);
        if (isSupported(piece) == 1) piece.movePiece(-k.dx, -k.dy, 0, pit);
    }
    for (const TurnKey& k : turnKeys) {
        if (!keyFires(keys, k.sym)) continue;
        // Saved before each turn, not once for the frame: after an earlier
        // turn of the same frame stood the piece upright, the frame's first
        // layer would leave its top cubes above the opening.
        const int32_t savedZ = piece.z;
        piece.rotatePiece(k.code, pit);
        if (isSupported(piece) == 1) {
            // x and y stay where the two turns' clamps left them.
            piece.rotatePiece(k.inverse, pit);
            piece.z = savedZ;
        }
    }
    if (keyFires(keys, KeySpace)) dropping = 1;
    if (keyFires(keys, KeyN)) spawnPiece();
}
