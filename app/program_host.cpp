// The program's side of the rules' interface: it plays the program's sounds,
// asks the program's high score table, switches the program's screen.
#include "app/program_host.h"

#include <cstdio>

#include "app/globals.h"
#include "platform/log.h"
#include "platform/sound.h"
#include "render/grid.h"
#include "screens/high_scores.h"

namespace {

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
