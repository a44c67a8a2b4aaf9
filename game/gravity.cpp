// The fall step, landing, scoring, level rises and the end of a game.
#include "game/game.h"

namespace {

constexpr uint32_t dropInterval = 50;  // milliseconds per layer while dropping
constexpr int32_t levelStep = 250;     // progress beyond this raises the level
constexpr int32_t topLevel = 9;

}  // namespace

void Game::advanceFall(uint32_t frameDelta) {
    fallElapsed += frameDelta;
    const uint32_t threshold = dropping != 0 ? dropInterval : fallInterval;
    if (fallElapsed < threshold) {
        return;
    }
    // Time beyond the threshold is dropped, not carried over, so a slow frame
    // never makes a piece fall two layers.
    fallElapsed = 0;
    piece.movePiece(0, 0, 1, pit);
    settlePiece();
}

void Game::settlePiece() {
    if (piece.z > piece.sizeZ) {
        if (isSupported(piece) == 1) landPiece();
    } else if (isSupported(piece) == 1) {
        endGame();
        return;
    }
    while (clearOneLayer() != 0) {
    }
}

// The piece's cubes join the pit, it scores at the level it landed at, and a
// new piece takes its place.
void Game::landPiece() {
    host.pieceRests(piece);
    for (int32_t i = piece.minX; i < piece.sizeX; ++i) {
        for (int32_t j = piece.minY; j < piece.sizeY; ++j) {
            for (int32_t k = piece.minZ; k < piece.sizeZ; ++k) {
                if (piece.voxels[Piece::voxelIndex(i, j, k)] != 0) {
                    cells[pit.cellIndex(piece.x + i, piece.y + j, piece.z - k)] = 1;
                }
            }
        }
    }
    score += piecePoints();
    levelProgress += (piece.moveCount + 1) * blockSet;
    if (levelProgress > levelStep) {
        level = level + 1 > topLevel ? topLevel : level + 1;
        levelProgress = 0;
    }
    if (soundOn != 0) host.playSound(SoundEffect::BlockHit);
    spawnPiece();
}

// Resting with its top in layer 0 or 1 ends the game. The rank is asked
// before the last piece's points, which count only for a score that goes into
// the table. The piece stays where it is and is not written into the pit.
void Game::endGame() {
    host.pieceRests(piece);
    if (host.highScoreRank(score) < 0) {
        host.showScreen(HighScores);
    } else {
        host.showScreen(NameEntry);
        score += piecePoints();
    }
    inProgress = 0;
}

int32_t Game::piecePoints() const {
    return (piece.moveCount + 1) * (level + 1) * blockSet;
}
