// The default layout of the keyboard and the pad on every screen.
#include "game/input_map.h"

#include "game/screen_state.h"

namespace {

constexpr uint32_t Play = contextBit(ContextPlay);
constexpr uint32_t Menu = contextBit(ContextMenu);
constexpr uint32_t Table = contextBit(ContextTable);
constexpr uint32_t Name = contextBit(ContextNameEntry);
constexpr uint32_t HelpPages = contextBit(ContextHelp);
constexpr uint32_t Watch = contextBit(ContextWatch);

struct PadDefault {
    InputContext context;
    int32_t input;
    int16_t action;
};

// The D-pad and the left stick alike move, choose and turn pages. In play
// the turns go in pairs, one pair per axis: Y and X about x, the shoulders
// about y, the triggers about z (the left one counter-clockwise, like e).
const PadDefault padDefaults[] = {
    {ContextPlay, PadDpadUp, KeyUp}, {ContextPlay, PadStickUp, KeyUp},
    {ContextPlay, PadDpadDown, KeyDown}, {ContextPlay, PadStickDown, KeyDown},
    {ContextPlay, PadDpadLeft, KeyLeft}, {ContextPlay, PadStickLeft, KeyLeft},
    {ContextPlay, PadDpadRight, KeyRight}, {ContextPlay, PadStickRight, KeyRight},
    {ContextPlay, PadY, KeyQ}, {ContextPlay, PadX, KeyA},
    {ContextPlay, PadLB, KeyW}, {ContextPlay, PadRB, KeyS},
    {ContextPlay, PadLT, KeyE}, {ContextPlay, PadRT, KeyD},
    {ContextPlay, PadA, KeySpace}, {ContextPlay, PadBack, KeyN},
    {ContextPlay, PadStart, KeyEscape},

    {ContextMenu, PadDpadUp, KeyUp}, {ContextMenu, PadStickUp, KeyUp},
    {ContextMenu, PadDpadDown, KeyDown}, {ContextMenu, PadStickDown, KeyDown},
    {ContextMenu, PadDpadLeft, KeyLeft}, {ContextMenu, PadStickLeft, KeyLeft},
    {ContextMenu, PadDpadRight, KeyRight}, {ContextMenu, PadStickRight, KeyRight},
    {ContextMenu, PadA, KeyReturn}, {ContextMenu, PadB, KeyEscape},
    {ContextMenu, PadStart, KeyEscape},

    {ContextTable, PadDpadUp, PreviousPlace}, {ContextTable, PadStickUp, PreviousPlace},
    {ContextTable, PadDpadDown, NextPlace}, {ContextTable, PadStickDown, NextPlace},
    {ContextTable, PadA, WatchPlace}, {ContextTable, PadB, KeyEscape},

    {ContextNameEntry, PadDpadUp, NextLetter}, {ContextNameEntry, PadStickUp, NextLetter},
    {ContextNameEntry, PadDpadDown, PreviousLetter},
    {ContextNameEntry, PadStickDown, PreviousLetter},
    {ContextNameEntry, PadDpadRight, AddLetter}, {ContextNameEntry, PadStickRight, AddLetter},
    {ContextNameEntry, PadA, AddLetter},
    {ContextNameEntry, PadDpadLeft, KeyBackspace}, {ContextNameEntry, PadStickLeft, KeyBackspace},
    {ContextNameEntry, PadB, KeyBackspace},
    {ContextNameEntry, PadStart, KeyReturn},

    {ContextHelp, PadDpadLeft, KeyLeft}, {ContextHelp, PadStickLeft, KeyLeft},
    {ContextHelp, PadDpadRight, KeyRight}, {ContextHelp, PadStickRight, KeyRight},
    {ContextHelp, PadA, KeySpace}, {ContextHelp, PadB, KeySpace},

    {ContextWatch, PadB, KeyEscape}, {ContextWatch, PadStart, KeyEscape},
};

}  // namespace

const BindableAction bindableActions[] = {
    {"up", KeyUp, Play | Menu},
    {"down", KeyDown, Play | Menu},
    {"left", KeyLeft, Play | Menu | HelpPages},
    {"right", KeyRight, Play | Menu | HelpPages},
    {"q", KeyQ, Play},
    {"a", KeyA, Play},
    {"w", KeyW, Play},
    {"s", KeyS, Play},
    {"e", KeyE, Play},
    {"d", KeyD, Play},
    {"space", KeySpace, Play | HelpPages},
    {"n", KeyN, Play},
    {"escape", KeyEscape, Play | Menu | Table | Watch},
    {"return", KeyReturn, Menu | Name},
    {"backspace", KeyBackspace, Name},
    {"1", '1', Table},
    {"2", '2', Table},
    {"3", '3', Table},
    {"4", '4', Table},
    {"5", '5', Table},
    {"6", '6', Table},
    {"7", '7', Table},
    {"8", '8', Table},
    {"9", '9', Table},
    {"0", '0', Table},
};
const int32_t bindableActionCount =
    static_cast<int32_t>(sizeof bindableActions / sizeof bindableActions[0]);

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

const BindableAction* actionOfKey(int32_t key) {
    for (int32_t i = 0; i < bindableActionCount; ++i) {
        if (bindableActions[i].key == key) return &bindableActions[i];
    }
    return nullptr;
}

bool actsOn(int32_t key, InputContext context) {
    const BindableAction* action = actionOfKey(key);
    return action != nullptr && (action->contexts & contextBit(context)) != 0;
}

void defaultInputMap(InputMap& map) {
    for (int32_t c = 0; c < ContextCount; ++c) {
        for (int32_t p = 0; p < PhysicalCount; ++p) {
            map.action[c][p] = isPadPhysical(p) ? int16_t{NoAction} : static_cast<int16_t>(p);
        }
    }
    for (const PadDefault& d : padDefaults) {
        map.action[d.context][padPhysical(d.input)] = d.action;
    }
    for (int32_t k = 0; k < KeyCount; ++k) map.shownKey[k] = static_cast<int16_t>(k);
}
