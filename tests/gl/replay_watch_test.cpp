// Watching a replay on a machine that stalls: however long the frames, the
// replay is shown to its end, its last picture included, before it returns.
#include <gtest/gtest.h>

#include <string>

#include "game/screen_state.h"
#include "gl/gl_window.h"
#include "screens/replay_watch.h"

namespace {

const std::string pinnedGame =
    std::string(CUBEWELL_SOURCE_DIR) + "/tests/replays/simple_5x4x8_level2.cwr";

TEST_F(GLTest, AStalledFrameSkipsNoneOfTheReplayNorItsLastPicture) {
    for (const uint32_t frameDelta : {16u, 6000u, 3600u * 1000u}) {
        ReplayWatch watch;
        int32_t screenState = HighScores;
        ASSERT_EQ(startWatching(watch, pinnedGame.c_str(), HighScores, screenState), 1);
        KeyTable keys;
        int framesOnTheLastStep = 0;
        for (int frame = 0; frame < 1000000 && screenState == WatchingReplay; ++frame) {
            watchReplayFrame(watch, keys, frameDelta, screenState);
            if (screenState == WatchingReplay && watch.player->onLastStep()) ++framesOnTheLastStep;
        }
        EXPECT_EQ(screenState, HighScores) << "frames of " << frameDelta << " ms";
        EXPECT_GE(framesOnTheLastStep, 2) << "frames of " << frameDelta << " ms";
    }
}

}  // namespace
