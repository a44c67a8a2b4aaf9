// What each physical input stands for on each screen: a key of the key table,
// one of the pad's own steps (spelling a name, choosing a table place), or
// nothing. The keyboard stands for itself unless the controls file says
// otherwise; the pad has a layout of its own on every screen.
#pragma once
#include <cstdint>

#include "game/key_table.h"

// The screens as the input layer tells them apart; a screen state outside
// the known ones reads as the menu.
enum InputContext : int32_t {
    ContextPlay = 0,
    ContextMenu,
    ContextTable,
    ContextNameEntry,
    ContextHelp,
    ContextWatch,
    ContextCount,
};
InputContext contextOfScreen(int32_t screenState);
constexpr uint32_t contextBit(InputContext context) { return 1u << context; }

// A game controller's inputs in the one layout SDL2's game controllers give
// through sdl12-compat: buttons 0 to 14 in this order, then each stick
// direction and trigger past the dead zone.
enum PadInput : int32_t {
    PadA = 0, PadB, PadX, PadY, PadBack, PadGuide, PadStart, PadLeftStick, PadRightStick,
    PadLB, PadRB, PadDpadUp, PadDpadDown, PadDpadLeft, PadDpadRight,
    PadButtonCount,
    PadStickUp = PadButtonCount, PadStickDown, PadStickLeft, PadStickRight,
    PadRightStickUp, PadRightStickDown, PadRightStickLeft, PadRightStickRight,
    PadLT, PadRT,
    PadInputCount,
};

// Physical inputs: the keyboard's key symbols, then the pad's inputs (the
// same numbers for every pad).
constexpr int32_t PhysicalCount = KeyCount + PadInputCount;
constexpr int32_t padPhysical(int32_t input) { return KeyCount + input; }
constexpr bool isPadPhysical(int32_t physical) { return physical >= KeyCount; }

// Besides the keys of the key table, a pad input may take one of these steps.
enum PadStep : int16_t {
    NoAction = -1,
    NextLetter = -2,      // the letter being chosen for the name, forwards
    PreviousLetter = -3,  // ... and backwards
    AddLetter = -4,       // types the chosen letter
    NextPlace = -5,       // the table place being chosen, down the table
    PreviousPlace = -6,   // ... and up
    WatchPlace = -7,      // presses the chosen place's digit
};

struct InputMap {
    // A key symbol, a PadStep, or NoAction, per screen and physical input.
    int16_t action[ContextCount][PhysicalCount];
    // The keyboard key the help names for each key of play: itself unless the
    // controls file gave it others, then the first of those.
    int16_t shownKey[KeyCount];
};

// The layout a player gets without a controls file.
void defaultInputMap(InputMap& map);
