// The program's side of the rules' interface: it plays the program's sounds,
// asks the program's high score table, switches the program's screen.
#include "app/program_host.h"

#include <cstdio>

#include "app/program.h"
#include "render/grid.h"

void ProgramHost::playSound(SoundEffect effect) {
    switch (effect) {
    case SoundEffect::BlockHit: ::playSound(program.sndBlockHit); break;
    case SoundEffect::RowDone: ::playSound(program.sndRowDone); break;
    case SoundEffect::LastRow: ::playSound(program.sndLastRow); break;
    }
}

int32_t ProgramHost::highScoreRank(int32_t score) {
    return program.highScoreTable.highScoreRank(score);
}

void ProgramHost::showScreen(ScreenState screen) { program.screenState = screen; }

void ProgramHost::compileGrid(const PitGeometry& pit) {
    compileGridList(program.drawCaches.grid, pit);
}

void ProgramHost::logLine(const char* text) { logWriteFlush(program.appLog, "%s", text); }

void ProgramHost::print(const char* text) { fputs(text, stdout); }

void ProgramHost::flushOutput() { fflush(stdout); }

// Each game's seed is the next number of the sequence the last one left, so
// the generator is seeded from the clock once per start of the program and
// every game still starts from a seed its replay can hold. A game of a given
// seed does not take the next seed from the program's sequence, so a game of
// the day tells nobody the seeds of the games after it.
void ProgramHost::newGameStarting(std::optional<uint32_t> given) {
    SeededRandom& random = program.random;
    if (ownSeedKept) random.reseed(ownSeed);
    ownSeedKept = false;
    uint32_t seed = static_cast<uint32_t>(random.next());
    if (given) {
        ownSeed = seed;
        ownSeedKept = true;
        seed = *given;
    }
    random.reseed(seed);
    program.replayRecorder.newGame(seed);
}
