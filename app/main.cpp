// The process entry: --verify on its own, or SDL's core, the program body, and
// the exit with status 0.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "app/game_main.h"
#include "app/replay_options.h"
#include "platform/fatal_exit.h"
#include "platform/gamepads.h"

// This SDL has no entry library, so main does its work: SDL's core is running
// before the program body starts (the main loop's first tick reading counts
// from here), SDL is shut down at exit, and a normal end is always status 0.
// --verify ends with a status of its own (app/replay_options.h).
int main(int argc, char** argv) {
    // Checking replays needs no window, no sound and no SDL.
    const int verifyStatus = verifyFromArguments(argc, argv, stdout, stderr);
    if (verifyStatus >= 0) return verifyStatus;
    askForGameControllers();
    if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0) {
        fprintf(stderr, "SDL initialization failed: %s\n", SDL_GetError());
        fatalExit(1);
    }
    atexit(SDL_Quit);
    gameMain(argc, argv);
    exit(0);
}
