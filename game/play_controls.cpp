// The keys of play: the actions of game/actions.cpp that move, turn, drop
// or renew the piece, tested in the order of the table.
#include "game/actions.h"
#include "game/game.h"

// A move or turn that would leave the piece resting is taken back at once, so
// a piece comes to rest only through the fall step.
void Game::handlePlayInput(KeyTable& keys) {
    for (int32_t i = 0; i < actionCount; ++i) {
        const Action& action = actions[i];
        if (action.play.kind == NoPlayEffect || !keyFires(keys, action.key)) continue;
        const PlayEffect& effect = action.play;
        switch (effect.kind) {
        case MoveEffect:
            piece.movePiece(effect.dx, effect.dy, 0, pit);
            if (isSupported(piece) == 1) piece.movePiece(-effect.dx, -effect.dy, 0, pit);
            break;
        case TurnEffect: {
            // Saved before each turn, not once for the frame: after an earlier
            // turn of the same frame stood the piece upright, the frame's first
            // layer would leave its top cubes above the opening.
            const int32_t savedZ = piece.z;
            piece.rotatePiece(effect.turn, pit);
            if (isSupported(piece) == 1) {
                // x and y stay where the two turns' clamps left them.
                piece.rotatePiece(effect.inverse, pit);
                piece.z = savedZ;
            }
            break;
        }
        case DropEffect: dropping = 1; break;
        case NewPieceEffect: spawnPiece(); break;
        case NoPlayEffect: break;
        }
    }
}
