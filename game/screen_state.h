// Which screen a frame shows. Kept as a plain integer by the program so that a
// value outside the known screens simply draws the scene with no screen work.
#pragma once
#include <cstdint>

enum ScreenState : int32_t {
    Playing = 0,
    MenuScreen = 1,
    HighScores = 2,
    NameEntry = 3,
    Help = 4,
    WatchingReplay = 5,  // a recorded game played again in the game's window
};
