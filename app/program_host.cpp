// The program's side of the rules' interface: it plays the program's sounds,
// asks the program's high score table, switches the program's screen.
#include "app/program_host.h"

#include <cstdio>

#include "app/globals.h"
#include "files/high_scores.h"
#include "game/replay_recorder.h"
#include "platform/log.h"
#include "platform/sound.h"
#include "render/grid.h"

namespace {

bool givenSeedWaits = false;
uint32_t givenSeed = 0;
// The program's own sequence goes on from here after a game of a given seed.
bool ownSeedKept = false;
uint32_t ownSeed = 0;

class ProgramHost : public GameHost {
public:
    void playSound(SoundEffect effect) override {
        switch (effect) {
        case SoundEffect::BlockHit: ::playSound(sndBlockHit); break;
        case SoundEffect::RowDone: ::playSound(sndRowDone); break;
        case SoundEffect::LastRow: ::playSound(sndLastRow); break;
        }
    }
    int32_t highScoreRank(int32_t score) override { return highScoreTable.highScoreRank(score); }
    void showScreen(ScreenState screen) override { screenState = screen; }
    void compileGrid(const PitGeometry& pit) override { compileGridList(pit); }
    void logLine(const char* text) override { logWriteFlush(appLog, "%s", text); }
    void print(const char* text) override { fputs(text, stdout); }
    void flushOutput() override { fflush(stdout); }
    // Each game's seed is the next number of the sequence the last one
    // left, so the generator is seeded from the clock once per start of the
    // program and every game still starts from a seed its replay can hold.
    // A game of a given seed does not take the next seed from the program's
    // sequence, so a game of the day tells nobody the seeds of the games after it.
    void newGameStarting() override {
        if (ownSeedKept) programRandom().reseed(ownSeed);
        ownSeedKept = false;
        uint32_t seed = static_cast<uint32_t>(programRandom().next());
        if (givenSeedWaits) {
            ownSeed = seed;
            ownSeedKept = true;
            seed = givenSeed;
            givenSeedWaits = false;
        }
        programRandom().reseed(seed);
        replayRecorder.newGame(seed);
    }
};

}  // namespace

GameHost& programHost() {
    static ProgramHost host;
    return host;
}

SeededRandom& programRandom() {
    // gameMain seeds it once from the clock before the main loop starts.
    static SeededRandom random;
    return random;
}

void seedNextGame(uint32_t seed) {
    givenSeed = seed;
    givenSeedWaits = true;
}
