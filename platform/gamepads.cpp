// Opening the game controllers and reading their state.
#include "platform/gamepads.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// A pad that failed to open leaves a null among the first count entries, so each one is tested.
// The struct ends up empty, and closing it again does nothing.
void closeAll(Gamepads& open) {
    for (int32_t i = 0; i < open.count; ++i) {
        if (open.pads[i] != nullptr) SDL_JoystickClose(open.pads[i]);
        open.pads[i] = nullptr;
    }
    open.count = 0;
}

}  // namespace

const char* gameControllersFor(const char* userValue) { return userValue == nullptr ? "1" : nullptr; }

void askForGameControllers() {
    const char* value = gameControllersFor(getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"));
    if (value != nullptr) setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", value, 1);
}

// No pad, or no joystick support at all, is an ordinary way to play: nothing
// is reported.
int32_t openGamepads(Gamepads& open, int32_t maxPads) {
    // The pads are closed while their subsystem still runs, because stopping it ends what their
    // handles refer to. If the restart then fails, the struct is already empty.
    closeAll(open);
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) return 0;
    const int32_t found = SDL_NumJoysticks();
    for (int32_t i = 0; i < found && i < maxPads && i < Gamepads::MaxOpen; ++i) {
        open.pads[i] = SDL_JoystickOpen(i);
        // Failed indices count too, so later pads keep their index: with three found and the
        // second failing, count is 3 and gamepadsOpen() gives 2.
        open.count = i + 1;
    }
    // With joystick events on, SDL's event polling also refreshes the state that gamepadButton()
    // and gamepadAxis() read.
    SDL_JoystickEventState(SDL_ENABLE);
    return gamepadsOpen(open);
}

int32_t gamepadsOpen(const Gamepads& open) {
    int32_t count = 0;
    for (int32_t i = 0; i < open.count; ++i) {
        if (open.pads[i] != nullptr) ++count;
    }
    return count;
}

bool gamepadOpen(const Gamepads& open, int32_t pad) {
    return pad >= 0 && pad < open.count && open.pads[pad] != nullptr;
}

bool gamepadButton(const Gamepads& open, int32_t pad, int32_t button) {
    if (!gamepadOpen(open, pad)) return false;
    // Pads differ in their number of buttons; one past the last reads as released.
    if (button >= SDL_JoystickNumButtons(open.pads[pad])) return false;
    return SDL_JoystickGetButton(open.pads[pad], button) != 0;
}

int32_t gamepadAxis(const Gamepads& open, int32_t pad, int32_t axis) {
    if (!gamepadOpen(open, pad)) return 0;
    if (axis >= SDL_JoystickNumAxes(open.pads[pad])) return 0;
    return SDL_JoystickGetAxis(open.pads[pad], axis);
}
