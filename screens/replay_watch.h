// Watching a recorded game in the game's own window, at the pace it was
// played: the pit, the falling piece, the drop guide and the score line, as
// the game drew them. Escape, or the replay's end, returns to the screen it
// was started from.
#pragma once
#include <cstdint>
#include <memory>

#include "game/key_table.h"
#include "game/replay.h"
#include "game/replay_player.h"
#include "render/draw_caches.h"

// How long the last picture stays before the replay returns.
constexpr uint32_t ReplayEndHold = 1500;
// The most one frame moves a replay on. After the program stood still (a
// busy machine, a window being dragged) the replay goes on from where it
// stood instead of jumping over what happened meanwhile, its end included.
constexpr uint32_t MaxWatchFrameStep = 100;

class WatchHost;
struct HighScoreReplays;

struct ReplayWatch {
    ReplayWatch();
    ~ReplayWatch();

    Replay replay;
    std::unique_ptr<WatchHost> host;
    std::unique_ptr<ReplayPlayer> player;
    uint64_t clock = 0;        // milliseconds watched
    uint64_t endTime = 0;      // when the replay returns: its play time and the hold
    int32_t returnScreen = 0;  // the screen Escape and the end return to
    DrawCaches caches;         // the watched game's grid and faces

    // The game to draw; only while a replay is being watched.
    const Game& scene() const { return player->game; }
};

// Starts watching the replay at path, returning to returnScreen; on success
// sets screenState to WatchingReplay. A file that cannot be read changes
// nothing and gives 0.
int startWatching(ReplayWatch& watch, const char* path, int32_t returnScreen,
                  int32_t& screenState);
// The same for a replay already read (one downloaded, and proved).
int startWatchingReplay(ReplayWatch& watch, const Replay& replay, int32_t returnScreen,
                        int32_t& screenState);
// The high score table's digit keys: 1 to 9 and 0 (the tenth place) watch
// that place's replay; a place without one does nothing.
void tableReplayInput(ReplayWatch& watch, const HighScoreReplays& replays, KeyTable& keys,
                      int32_t& screenState);
// One frame: Escape returns at once; otherwise the replay goes on by
// frameDelta, at most MaxWatchFrameStep, and after its end and the hold it
// returns.
void watchReplayFrame(ReplayWatch& watch, KeyTable& keys, uint32_t frameDelta,
                      int32_t& screenState);
