// The rules' outside world, silent: no sound, no grid to compile, nothing
// logged or printed, and a high score table that gives every end the same
// answer. A replay plays through one (answering as the recorded game's table
// did), and so do the tests, the fuzz targets and the benchmark that run many
// games.
#pragma once
#include <cstdint>

#include "game/game_host.h"

class QuietHost : public GameHost {
public:
    // scoreEnters: whether a game's end finds its score entering the table,
    // which decides whether the last piece's points count.
    explicit QuietHost(bool scoreEnters = false) : scoreEnters(scoreEnters) {}
    void playSound(SoundEffect) override {}
    int32_t highScoreRank(int32_t) override { return scoreEnters ? 0 : -1; }
    void showScreen(ScreenState) override {}
    void compileGrid(const PitGeometry&) override {}
    void logLine(const char*) override {}
    void print(const char*) override {}
    void flushOutput() override {}
    void newGameStarting(std::optional<uint32_t>) override {}

private:
    bool scoreEnters;
};
