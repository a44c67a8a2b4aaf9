// The pads in the event pass: their buttons, sticks and triggers read once a
// frame into the input layer (a pad pulled out then releases what it held),
// and while no pad is open the menu looks for one now and then.
#pragma once
#include <cstdint>
#include <functional>

#include "game/input_layer.h"
#include "game/key_table.h"
#include "platform/gamepads.h"

// How long the menu waits between two searches for a pad.
constexpr uint32_t PadSearchInterval = 1000;

// What the pads' part of the event pass reads of the pads: the platform's
// own (platform/gamepads.h), or a test's.
struct PadReadings {
    std::function<bool(int32_t pad)> open;
    std::function<bool(int32_t pad, int32_t button)> button;
    std::function<int32_t(int32_t pad, int32_t axis)> axis;
};

// The pads open and when the menu last looked for one.
struct PadWatch {
    Gamepads open;
    uint32_t lastSearch = 0;
};

// Reads every open pad's buttons, sticks and triggers into the layer, each
// change since the last frame as the press or release it is.
void pollGamepads(InputLayer& layer, KeyTable& keys, int32_t screen, const PadReadings& pads);
// Opens the pads found at start-up.
void openPadsAtStart(PadWatch& watch, InputLayer& layer, KeyTable& keys);
// At the end of each event pass, with the screen shown and the time.
void watchGamepads(PadWatch& watch, InputLayer& layer, KeyTable& keys, int32_t screen,
                   uint32_t now);
// Whether the menu, with no pad open, would search at time now, the last
// search having been at time last.
bool padSearchDue(int32_t padsOpen, int32_t screen, uint32_t now, uint32_t last);
