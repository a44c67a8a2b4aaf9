// The game in play: construction, restart, the fall interval of each level.
#include "game/game.h"

#include <cstdio>

uint32_t fallIntervalForLevel(int32_t level) {
    switch (level) {
    case 1: return 1800;
    case 2: return 1600;
    case 3: return 1350;
    case 4: return 1200;
    case 5: return 1050;
    case 6: return 900;
    case 7: return 600;
    case 8: return 400;
    case 9: return 200;
    default: return 1000;  // level 0 too: between levels 5 and 6
    }
}

// soundOn and guideOn are left alone: the menu sets them at start-up and a
// restart keeps the player's switches.
Game::Game(GameHost& host, RandomSource& random, int32_t width, int32_t height, int32_t depth,
           int32_t level, int32_t blockSet)
    : host(host), random(random) {
    restartGame(width, height, depth, level, blockSet);
    inProgress = 0;
}

void Game::restartGame(int32_t width, int32_t height, int32_t depth, int32_t level,
                       int32_t blockSet) {
    setPitGeometry(width, height, depth);
    dropping = 0;
    // The interval is fixed for the whole game; a level rise only adds points.
    fallInterval = fallIntervalForLevel(level);
    this->level = level;
    levelProgress = 0;
    score = 0;
    this->blockSet = blockSet;
    cells.assign(static_cast<size_t>(this->width()) * this->height() * this->depth(), 0);
    piece = Piece();
    spawnPiece();
    fallElapsed = 0;
    inProgress = 1;
}

void startNewGame(Game& game, int32_t width, int32_t height, int32_t depth, int32_t level,
                  int32_t blockSet, std::optional<uint32_t> seed) {
    game.host.newGameStarting(seed);
    game.restartGame(width, height, depth, level, blockSet);
    // The width goes after "H:" and the height after "W:": the log has always
    // named them that way round. The sizes logged are those the game took.
    char line[128];
    std::snprintf(line, sizeof line, "Starting new Game H:%d W:%d D:%d L:%d\n", game.width(),
                  game.height(), game.depth(), level);
    game.host.logLine(line);
}
