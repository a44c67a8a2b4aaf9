// The game in play: the settled cubes, the pit's size, the block set, the
// switches, the level, the falling piece and the fall timing. The program has
// one, restarted in place for every new game; tests build their own.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/game_host.h"
#include "game/key_table.h"
#include "game/piece.h"
#include "game/pit_geometry.h"
#include "game/random_source.h"

enum BlockSet : int32_t { Flat = 1, Simple = 2, Complex = 3 };

class Game {
public:
    Game(GameHost& host, RandomSource& random, int32_t width, int32_t height, int32_t depth,
         int32_t level, int32_t blockSet);

    void restartGame(int32_t width, int32_t height, int32_t depth, int32_t level,
                     int32_t blockSet);
    void setPitGeometry(int32_t width, int32_t height, int32_t depth);
    void spawnPiece();
    int32_t isSupported(const Piece& p) const;
    void advanceFall(uint32_t frameDelta);
    void settlePiece();
    int32_t clearOneLayer();
    void handlePlayInput(KeyTable& keys);

    // The pit's size in cells, as its geometry holds it: cells along y, along
    // x, and layers.
    int32_t width() const { return pit.pitWidth; }
    int32_t height() const { return pit.pitHeight; }
    int32_t depth() const { return pit.pitDepth; }

    std::vector<int32_t> cells;  // 0 empty, 1 settled, in cellIndex order
    int32_t blockSet = Flat;
    int32_t soundOn = 0;
    int32_t guideOn = 0;
    int32_t level = 0;
    int32_t levelProgress = 0;
    Piece piece;
    int32_t dropping = 0;
    uint32_t fallInterval = 0;
    uint32_t fallElapsed = 0;
    int32_t inProgress = 0;
    int32_t score = 0;  // the score of the game in play
    PitGeometry pit;

    GameHost& host;
    RandomSource& random;

private:
    // The steps of settlePiece.
    void landPiece();             // the piece at rest joins the pit and scores
    void endGame();               // the piece came to rest in the top two layers
    int32_t piecePoints() const;  // what the falling piece is worth at this level
};

uint32_t fallIntervalForLevel(int32_t level);

// The menu's "New Game": tell the host, restart with the menu's values and log
// the start. seed: the pieces' seed asked for, handed to the host.
void startNewGame(Game& game, int32_t width, int32_t height, int32_t depth, int32_t level,
                  int32_t blockSet, std::optional<uint32_t> seed = std::nullopt);
