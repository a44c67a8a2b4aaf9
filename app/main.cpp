// The process entry: SDL's core, the program body, and the exit with status 0.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "app/game_main.h"
#include "platform/fatal_exit.h"

// This SDL has no entry library, so main does its work: SDL's core is running
// before the program body starts (the main loop's first tick reading counts
// from here), SDL is shut down at exit, and a normal end is always status 0.
int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0) {
        fprintf(stderr, "SDL initialization failed: %s\n", SDL_GetError());
        fatalExit(1);
    }
    atexit(SDL_Quit);
    gameMain(argc, argv);
    exit(0);
}
