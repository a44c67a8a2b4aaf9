// The default layout of the keyboard and the pad on every screen.
#include "game/input_map.h"

#include "game/actions.h"
#include "game/screen_state.h"

namespace {

constexpr uint32_t Table = contextBit(ContextTable);
constexpr uint32_t Name = contextBit(ContextNameEntry);

struct PadStepDefault {
    int32_t input;
    uint32_t screens;
    PadStep step;
};

// The pad's own steps, where it cannot type: up and down choose a letter or a
// table place, A or right takes it. Its keys are in the table of actions.
const PadStepDefault padSteps[] = {
    {PadDpadUp, Table, PreviousPlace}, {PadStickUp, Table, PreviousPlace},
    {PadDpadDown, Table, NextPlace}, {PadStickDown, Table, NextPlace},
    {PadA, Table, WatchPlace},
    {PadDpadUp, Name, NextLetter}, {PadStickUp, Name, NextLetter},
    {PadDpadDown, Name, PreviousLetter}, {PadStickDown, Name, PreviousLetter},
    {PadDpadRight, Name, AddLetter}, {PadStickRight, Name, AddLetter}, {PadA, Name, AddLetter},
};

void setPad(InputMap& map, uint32_t screens, int32_t input, int16_t action) {
    for (int32_t c = 0; c < ContextCount; ++c) {
        if ((screens & contextBit(static_cast<InputContext>(c))) != 0) {
            map.action[c][padPhysical(input)] = action;
        }
    }
}

}  // namespace

InputContext contextOfScreen(int32_t screenState) {
    switch (screenState) {
    case Playing: return ContextPlay;
    case HighScores: return ContextTable;
    case NameEntry: return ContextNameEntry;
    case Help: return ContextHelp;
    case WatchingReplay: return ContextWatch;
    default: return ContextMenu;
    }
}

void defaultInputMap(InputMap& map) {
    for (int32_t c = 0; c < ContextCount; ++c) {
        for (int32_t p = 0; p < PhysicalCount; ++p) {
            map.action[c][p] = isPadPhysical(p) ? int16_t{NoAction} : static_cast<int16_t>(p);
        }
    }
    for (int32_t i = 0; i < actionCount; ++i) {
        for (const PadDefault& pad : actions[i].pads) {
            setPad(map, pad.screens, pad.input, static_cast<int16_t>(actions[i].key));
        }
    }
    for (const PadStepDefault& d : padSteps) setPad(map, d.screens, d.input, d.step);
    for (int32_t k = 0; k < KeyCount; ++k) map.shownKey[k] = static_cast<int16_t>(k);
}
