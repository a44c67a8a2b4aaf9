// Start-up: what the game costs up to its first swap, beside the minimal
// program that opens the same window and swaps once.
#pragma once
#include <string>
#include <vector>

struct StartUp {
    double cpuMs = 0;
    double peakKb = 0;
    std::string scaling;  // SDL12COMPAT_OPENGL_SCALING at the first swap, or "unset"
    bool ok = false;
};

struct Programs {
    std::string game;     // the cubewell binary
    std::string minimal;  // minimal_window
    std::string probe;    // first_swap_probe, preloaded into both
    std::string dataDir;  // the project's data/, copied for each game run
};

// The game as a player starts it in a window (--nofullscreen), in a scratch
// directory with a copy of data/.
StartUp gameStartUp(const Programs& programs);
// The minimal program with the scaling switch set as given ("" leaves it
// unset), drawing one triangle in its frame or none.
StartUp minimalStartUp(const Programs& programs, const std::string& scaling, bool triangle);

struct ClearAndSwap {
    double cpuMs = 0, wallMs = 0;
    bool ok = false;
};
// The minimal program's own empty frame, with the scaling switch as given.
ClearAndSwap minimalClearAndSwap(const Programs& programs, const std::string& scaling,
                                 int warmUp, int frames);

struct IdleMenu {
    double framesPerSecond = 0, cpuMsPerSecond = 0;
    bool ok = false;
};
// The game as a player starts it in a window, left in the menu for the
// given seconds after its first frame: the frames it drew and the CPU it
// took a second, its renderer's threads included.
IdleMenu gameIdleInMenu(const Programs& programs, double seconds);
