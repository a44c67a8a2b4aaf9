// The main loop: start SDL, video, audio and the resources, then one frame per
// iteration until a quit is requested.
#pragma once
#include <SDL.h>
#include <cstdint>

struct Program;

int mainLoop(Program& program);

// The milliseconds from one tick reading to the next, right across the wrap of
// the 32-bit millisecond counter.
uint32_t ticksBetween(uint32_t previous, uint32_t now);

// One event of the main loop's event pass: keys and pads through the input
// layer into keys.down, the window's quit event into quitRequested, a resize
// into a new surface and view.
void handleEvent(Program& program, const SDL_Event& event);
