// Game controllers through SDL 1.2's joystick API as sdl12-compat gives it.
// With SDL12COMPAT_USE_GAME_CONTROLLERS=1, sdl12-compat shows only the
// devices SDL2 knows as game controllers, all in one layout (see PadInput in
// game/input_map.h); SDL 1.2 has no hot-plug, so a pad plugged in later is
// found only by opening the joystick subsystem again.
#pragma once
#include <SDL.h>

#include <cstdint>

// The pads open, by index: SDL 1.2 gives each pad its index at start-up, and
// a pad may fail to open while one after it opens. The program owns one.
struct Gamepads {
    static constexpr int32_t MaxOpen = 16;
    SDL_Joystick* pads[MaxOpen] = {};
    int32_t count = 0;  // the indices tried at the last opening
};

// Asks sdl12-compat for the game controllers' layout, unless the player has
// set the variable; to be called before SDL starts.
void askForGameControllers();
// The variable's value to set, or null to keep the player's (userValue: its
// value now, null when unset).
const char* gameControllersFor(const char* userValue);

// Starts the joystick subsystem (again) and opens every pad it finds, up to
// maxPads; returns how many are open. Pads opened before are closed first.
int32_t openGamepads(Gamepads& open, int32_t maxPads);
int32_t gamepadsOpen(const Gamepads& open);
// Whether a pad of that index is open.
bool gamepadOpen(const Gamepads& open, int32_t pad);
// A pad's state as SDL saw it at its last update: a pad pulled out reads as
// all released and centred.
bool gamepadButton(const Gamepads& open, int32_t pad, int32_t button);
int32_t gamepadAxis(const Gamepads& open, int32_t pad, int32_t axis);
