// The program's side of the rules' interface: sounds, the high score table,
// the screen state, the grid list, the log and standard output, all of the
// program record it is given.
#pragma once
#include <cstdint>
#include <optional>

#include "game/game_host.h"

struct Program;

class ProgramHost : public GameHost {
public:
    explicit ProgramHost(Program& program) : program(program) {}
    void playSound(SoundEffect effect) override;
    int32_t highScoreRank(int32_t score) override;
    void showScreen(ScreenState screen) override;
    void compileGrid(const PitGeometry& pit) override;
    void logLine(const char* text) override;
    void print(const char* text) override;
    void flushOutput() override;
    // A game asked with a seed (the pit of the day's) starts from it instead
    // of the next of the program's own sequence, which the game after it
    // takes up again where it was.
    void newGameStarting(std::optional<uint32_t> seed) override;

private:
    Program& program;
    // The program's own sequence goes on from here after a game of a given seed.
    bool ownSeedKept = false;
    uint32_t ownSeed = 0;
};
