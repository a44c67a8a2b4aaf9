// The pads' part of the event pass: their state read once a frame, and the
// search for a pad plugged in after start.
#include "app/gamepad_watch.h"

#include "game/screen_state.h"
#include "platform/gamepads.h"

namespace {

// In the game controllers' layout sdl12-compat sends no joystick events at
// all (it never starts SDL2's game controller events); the state SDL reads at
// each update is there, so each change since the last frame is taken as the
// press or release it is. A pad pulled out reads released and centred, which
// lets go of everything it held. Where events do come (the plain joystick
// layout), they have already brought the layer to the state read here.
void pollPad(InputLayer& layer, KeyTable& keys, int32_t screen, int32_t pad,
             const PadReadings& pads) {
    for (int32_t button = 0; button < PadButtonCount; ++button) {
        const bool down = pads.button(pad, button);
        if (down != padInputHeld(layer, pad, button)) {
            padButtonEvent(layer, keys, screen, pad, button, down);
        }
    }
    for (int32_t axis = 0; axis < PadAxisCount; ++axis) {
        padAxisEvent(layer, keys, screen, pad, axis, pads.axis(pad, axis));
    }
}

void searchPads(Gamepads& open, InputLayer& layer, KeyTable& keys) {
    for (int32_t pad = 0; pad < MaxPads; ++pad) releasePad(layer, keys, pad);
    openGamepads(open, MaxPads);
}

PadReadings readingsOf(const Gamepads& open) {
    return {[&open](int32_t pad) { return gamepadOpen(open, pad); },
            [&open](int32_t pad, int32_t button) { return gamepadButton(open, pad, button); },
            [&open](int32_t pad, int32_t axis) { return gamepadAxis(open, pad, axis); }};
}

}  // namespace

bool padSearchDue(int32_t padsOpen, int32_t screen, uint32_t now, uint32_t last) {
    return padsOpen == 0 && screen == MenuScreen && now - last >= PadSearchInterval;
}

void openPadsAtStart(PadWatch& watch, InputLayer& layer, KeyTable& keys) {
    searchPads(watch.open, layer, keys);
}

// Every index is looked at, not only those below the number open: when the
// first pad fails to open and the second opens, the second is still read.
void pollGamepads(InputLayer& layer, KeyTable& keys, int32_t screen, const PadReadings& pads) {
    for (int32_t pad = 0; pad < MaxPads; ++pad) {
        if (pads.open(pad)) pollPad(layer, keys, screen, pad, pads);
    }
}

void watchGamepads(PadWatch& watch, InputLayer& layer, KeyTable& keys, int32_t screen,
                   uint32_t now) {
    pollGamepads(layer, keys, screen, readingsOf(watch.open));
    const int32_t open = gamepadsOpen(watch.open);
    if (padSearchDue(open, screen, now, watch.lastSearch)) {
        watch.lastSearch = now;
        searchPads(watch.open, layer, keys);
    }
}
