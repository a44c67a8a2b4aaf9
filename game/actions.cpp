// The table of actions, and what is read from it before the program runs.
#include "game/actions.h"

#include <array>
#include <cstddef>

#include "game/replay.h"

namespace {

constexpr uint32_t Play = contextBit(ContextPlay);
constexpr uint32_t Menu = contextBit(ContextMenu);
constexpr uint32_t Table = contextBit(ContextTable);
constexpr uint32_t Name = contextBit(ContextNameEntry);
constexpr uint32_t HelpPages = contextBit(ContextHelp);
constexpr uint32_t Watch = contextBit(ContextWatch);

constexpr PlayEffect moveBy(int8_t dx, int8_t dy) { return {MoveEffect, dx, dy, 0, 0}; }
constexpr PlayEffect turn(int8_t code, int8_t inverse) { return {TurnEffect, 0, 0, code, inverse}; }
constexpr PlayEffect Drop = {DropEffect, 0, 0, 0, 0};
constexpr PlayEffect NewPiece = {NewPieceEffect, 0, 0, 0, 0};
constexpr PlayEffect NoEffect = {};

enum HelpKeysLine : int8_t { QuitLine, MoveLine, TurnXLine, TurnYLine, TurnZLine, WorldLine };
constexpr HelpPlace NotNamed = {};

}  // namespace

// In the order of HelpKeysLine, which the page keeps.
constexpr const char* helpKeysLines[] = {
    "Push %s to Quit to menu",
    "Push %s/%s/%s/%s to move the piece",
    "Push %s and %s to rotate along the X axis",
    "Push %s and %s to rotate along the Y axis",
    "Push %s and %s to rotate along the Z axis",
    "Push %s or pad Y on High Scores: world table",
};
constexpr int32_t helpKeysLineCount =
    static_cast<int32_t>(sizeof helpKeysLines / sizeof helpKeysLines[0]);

// The D-pad and the left stick alike move, choose and turn pages. In play
// the turns go in pairs, one pair per axis: Y and X about x, the shoulders
// about y, the triggers about z (the left one counter-clockwise, like e).
// Letters and digits are text on the name entry screen and stay the
// keyboard's there; the pad's letter and place choices are steps of its own
// (see game/input_map.cpp).
constexpr Action actions[] = {
    {"up", KeyUp, Play | Menu, {{PadDpadUp, Play | Menu}, {PadStickUp, Play | Menu}},
     moveBy(0, 1), 0, {MoveLine, 0}},
    {"down", KeyDown, Play | Menu, {{PadDpadDown, Play | Menu}, {PadStickDown, Play | Menu}},
     moveBy(0, -1), 1, {MoveLine, 1}},
    {"left", KeyLeft, Play | Menu | HelpPages,
     {{PadDpadLeft, Play | Menu | HelpPages}, {PadStickLeft, Play | Menu | HelpPages}},
     moveBy(-1, 0), 2, {MoveLine, 3}},
    {"right", KeyRight, Play | Menu | HelpPages,
     {{PadDpadRight, Play | Menu | HelpPages}, {PadStickRight, Play | Menu | HelpPages}},
     moveBy(1, 0), 3, {MoveLine, 2}},
    {"q", KeyQ, Play, {{PadY, Play}}, turn(0, 1), 4, {TurnXLine, 0}},
    {"a", KeyA, Play, {{PadX, Play}}, turn(1, 0), 5, {TurnXLine, 1}},
    {"w", KeyW, Play, {{PadLB, Play}}, turn(2, 3), 6, {TurnYLine, 0}},
    {"s", KeyS, Play, {{PadRB, Play}}, turn(3, 2), 7, {TurnYLine, 1}},
    {"e", KeyE, Play, {{PadLT, Play}}, turn(4, 5), 8, {TurnZLine, 0}},
    {"d", KeyD, Play, {{PadRT, Play}}, turn(5, 4), 9, {TurnZLine, 1}},
    {"space", KeySpace, Play | HelpPages, {{PadA, Play | HelpPages}, {PadB, HelpPages}}, Drop,
     10, NotNamed},
    {"n", KeyN, Play, {{PadBack, Play}}, NewPiece, 11, NotNamed},
    {"escape", KeyEscape, Play | Menu | Table | Watch,
     {{PadStart, Play | Menu | Watch}, {PadB, Menu | Table | Watch}}, NoEffect, NoReplayBit,
     {QuitLine, 0}},
    {"return", KeyReturn, Menu | Name, {{PadA, Menu}, {PadStart, Name}}, NoEffect, NoReplayBit,
     NotNamed},
    {"backspace", KeyBackspace, Name, {{PadDpadLeft, Name}, {PadStickLeft, Name}, {PadB, Name}},
     NoEffect, NoReplayBit, NotNamed},
    {"1", '1', Table, {}, NoEffect, NoReplayBit, NotNamed},
    {"2", '2', Table, {}, NoEffect, NoReplayBit, NotNamed},
    {"3", '3', Table, {}, NoEffect, NoReplayBit, NotNamed},
    {"4", '4', Table, {}, NoEffect, NoReplayBit, NotNamed},
    {"5", '5', Table, {}, NoEffect, NoReplayBit, NotNamed},
    {"6", '6', Table, {}, NoEffect, NoReplayBit, NotNamed},
    {"7", '7', Table, {}, NoEffect, NoReplayBit, NotNamed},
    {"8", '8', Table, {}, NoEffect, NoReplayBit, NotNamed},
    {"9", '9', Table, {}, NoEffect, NoReplayBit, NotNamed},
    {"0", '0', Table, {}, NoEffect, NoReplayBit, NotNamed},
    // The high score screen's tables in turn: the local one, today's world
    // table, the world's all-time table of the menu's setup.
    {"tab", KeyTab, Table, {{PadY, Table}}, NoEffect, NoReplayBit, {WorldLine, 0}},
};
constexpr int32_t actionCount = static_cast<int32_t>(sizeof actions / sizeof actions[0]);

namespace {

constexpr int32_t TableSize = static_cast<int32_t>(sizeof actions / sizeof actions[0]);

// A replay's bits name the play actions, and play tests them, in the order
// of the table: the first ReplayKeyCount actions, with bits 0, 1, 2 ...
constexpr bool playActionsLeadInBitOrder() {
    for (int32_t i = 0; i < TableSize; ++i) {
        const Action& a = actions[i];
        const bool play = i < ReplayKeyCount;
        if (a.replayBit != (play ? i : NoReplayBit)) return false;
        if (play != (a.play.kind != NoPlayEffect)) return false;
        if (play && (a.screens & Play) == 0) return false;
    }
    return true;
}
static_assert(playActionsLeadInBitOrder(),
              "the play actions come first, with replay bits 0 to ReplayKeyCount - 1 in order");

// A default pad input acts only where its action does.
constexpr bool padDefaultsWithinScreens() {
    for (const Action& a : actions) {
        for (const PadDefault& pad : a.pads) {
            if ((pad.screens & ~a.screens) != 0) return false;
        }
    }
    return true;
}
static_assert(padDefaultsWithinScreens(), "a pad default names a screen its action is not on");

constexpr int32_t keysOnLine(const char* text) {
    int32_t count = 0;
    for (; *text != 0; ++text) {
        if (text[0] == '%' && text[1] == 's') ++count;
    }
    return count;
}

// Each "%s" of a help line is the place of exactly one action.
constexpr bool helpPlacesFillTheirLines() {
    for (const Action& a : actions) {
        if (a.help.line >= helpKeysLineCount) return false;
        if (a.help.line >= 0 && a.help.slot >= keysOnLine(helpKeysLines[a.help.line])) {
            return false;
        }
    }
    for (int32_t line = 0; line < helpKeysLineCount; ++line) {
        for (int32_t slot = 0; slot < keysOnLine(helpKeysLines[line]); ++slot) {
            int32_t named = 0;
            for (const Action& a : actions) {
                if (a.help.line == line && a.help.slot == slot) ++named;
            }
            if (named != 1) return false;
        }
    }
    return true;
}
static_assert(helpPlacesFillTheirLines(), "a help line's keys and the actions it names differ");

constexpr std::array<int32_t, ReplayKeyCount> keysByBit() {
    std::array<int32_t, ReplayKeyCount> keys{};
    for (int32_t i = 0; i < ReplayKeyCount; ++i) keys[static_cast<size_t>(i)] = actions[i].key;
    return keys;
}

}  // namespace


const std::array<int32_t, ReplayKeyCount> replayKeys = keysByBit();

const Action* actionOfKey(int32_t key) {
    for (const Action& action : actions) {
        if (action.key == key) return &action;
    }
    return nullptr;
}

bool actsOn(int32_t key, InputContext context) {
    const Action* action = actionOfKey(key);
    return action != nullptr && (action->screens & contextBit(context)) != 0;
}
