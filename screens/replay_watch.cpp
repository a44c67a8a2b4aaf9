// The replay screen: a replay played through the rules at the recorded pace.
#include "screens/replay_watch.h"

#include <algorithm>

#include "files/high_score_replays.h"
#include "files/replay_file.h"
#include "game/screen_state.h"
#include "render/grid.h"

// The replayed game's grid is the watch's own, drawn while it is watched:
// the game's grid stays as it was for when the watching ends.
class WatchHost : public QuietHost {
public:
    WatchHost(const Replay& replay, GridList& grid) : QuietHost(replay.entered != 0), grid(grid) {}
    void compileGrid(const PitGeometry& pit) override { compileGridList(grid, pit); }

private:
    GridList& grid;
};

ReplayWatch::ReplayWatch() = default;
ReplayWatch::~ReplayWatch() = default;

int startWatching(ReplayWatch& watch, const char* path, int32_t returnScreen,
                  int32_t& screenState) {
    Replay replay;
    if (loadReplay(path, replay).problem != ReplayFine) return 0;
    return startWatchingReplay(watch, replay, returnScreen, screenState);
}

int startWatchingReplay(ReplayWatch& watch, const Replay& replay, int32_t returnScreen,
                        int32_t& screenState) {
    if (replay.steps.empty()) return 0;
    watch.player.reset();
    watch.replay = replay;
    watch.host = std::make_unique<WatchHost>(watch.replay, watch.caches.grid);
    watch.player = std::make_unique<ReplayPlayer>(watch.replay, *watch.host);
    watch.clock = 0;
    watch.endTime = watch.replay.playTime() + ReplayEndHold;
    watch.returnScreen = returnScreen;
    screenState = WatchingReplay;
    return 1;
}

namespace {

// Each step's keys act when the clock reaches the step, its fall when the
// clock has gone through the step's time, as in the game. The last step's
// fall, the one that ended the game, is never shown: the replay ends on the
// picture of the game's last frame in play.
void advance(ReplayPlayer& player, uint64_t clock) {
    while (player.stepInput()) {
        if (player.onLastStep()) return;
        if (clock < player.playedTime() + player.nextFallTime()) return;
        player.stepFall();
    }
}

}  // namespace

void watchReplayFrame(ReplayWatch& watch, KeyTable& keys, uint32_t frameDelta,
                      int32_t& screenState) {
    if (keyFires(keys, KeyEscape)) {
        screenState = watch.returnScreen;
        return;
    }
    watch.clock += std::min(frameDelta, MaxWatchFrameStep);
    advance(*watch.player, watch.clock);
    if (watch.clock >= watch.endTime) screenState = watch.returnScreen;
}

void tableReplayInput(ReplayWatch& watch, const HighScoreReplays& replays, KeyTable& keys,
                      int32_t& screenState) {
    for (int32_t sym = Key0; sym <= Key9; ++sym) {
        if (!keyFires(keys, sym) || screenState != HighScores) continue;
        const int32_t place = sym == Key0 ? 9 : sym - Key0 - 1;
        const std::string path = replays.pathOf(place);
        if (!path.empty()) startWatching(watch, path.c_str(), HighScores, screenState);
    }
}
