// Opening the game controllers and reading their state.
#include "platform/gamepads.h"

#include <SDL.h>

#include <cstdlib>

namespace {

const int32_t MaxOpen = 16;
SDL_Joystick* pads[MaxOpen] = {};
int32_t padCount = 0;

void closeAll() {
    for (int32_t i = 0; i < padCount; ++i) {
        if (pads[i] != nullptr) SDL_JoystickClose(pads[i]);
        pads[i] = nullptr;
    }
    padCount = 0;
}

}  // namespace

const char* gameControllersFor(const char* userValue) { return userValue == nullptr ? "1" : nullptr; }

void askForGameControllers() {
    const char* value = gameControllersFor(getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"));
    if (value != nullptr) setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", value, 1);
}

// No pad, or no joystick support at all, is an ordinary way to play: nothing
// is reported.
int32_t openGamepads(int32_t maxPads) {
    closeAll();
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) return 0;
    const int32_t found = SDL_NumJoysticks();
    for (int32_t i = 0; i < found && i < maxPads && i < MaxOpen; ++i) {
        pads[i] = SDL_JoystickOpen(i);
        padCount = i + 1;
    }
    SDL_JoystickEventState(SDL_ENABLE);
    return gamepadsOpen();
}

int32_t gamepadsOpen() {
    int32_t open = 0;
    for (int32_t i = 0; i < padCount; ++i) {
        if (pads[i] != nullptr) ++open;
    }
    return open;
}

bool gamepadOpen(int32_t pad) { return pad >= 0 && pad < padCount && pads[pad] != nullptr; }

bool gamepadButton(int32_t pad, int32_t button) {
    if (pad < 0 || pad >= padCount || pads[pad] == nullptr) return false;
    if (button >= SDL_JoystickNumButtons(pads[pad])) return false;
    return SDL_JoystickGetButton(pads[pad], button) != 0;
}

int32_t gamepadAxis(int32_t pad, int32_t axis) {
    if (pad < 0 || pad >= padCount || pads[pad] == nullptr) return 0;
    if (axis >= SDL_JoystickNumAxes(pads[pad])) return 0;
    return SDL_JoystickGetAxis(pads[pad], axis);
}
