// The program body, the window-size file and the main loop.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <cstdio>

int gameMain(int argc, char** argv);
void loadResolution();
int mainLoop();

// Applies the command line: every exact "--nofullscreen" prints "No
// fullscreen" and selects windowed mode; every other argument is ignored.
void applyArguments(int argc, char** argv);

// Reads the two lines of a window-size file into width and height. A file that
// cannot be read whole, or a size that is not positive, leaves both unchanged;
// returns 1 when the file's size was taken.
int readResolution(FILE* file, int32_t& width, int32_t& height);

// The milliseconds from one tick reading to the next, right across the wrap of
// the 32-bit millisecond counter.
uint32_t ticksBetween(uint32_t previous, uint32_t now);

// One event of the main loop's event pass: keys into keys.down, the window's
// quit event into quitRequested, a resize into a new surface and view.
void handleEvent(const SDL_Event& event);
