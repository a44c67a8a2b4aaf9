// Ends the program when a start-up step cannot go on.
#include "platform/fatal_exit.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

void reportFatalExit(int code) {
    // No line end: the message is the last thing on standard error.
    fprintf(stderr, "Quitting with error code %d", code);
    fflush(stderr);
}

void fatalExit(int code) {
    reportFatalExit(code);
    SDL_Quit();
    // exit(), not _exit(): the log and the audio subsystem still close at exit.
    exit(code);
}
