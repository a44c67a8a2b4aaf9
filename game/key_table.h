// The keyboard as the screens see it: one "down" entry per SDL 1.2 key symbol,
// written only by the event loop, one "pressed" entry per key that went down
// since the last frame, and one latch per key for the edge-triggered
// convention every screen shares. Plain integers, so the rules can read keys
// without knowing SDL. What each key does, and on which screens, is in the
// table of actions (game/actions.h).
#pragma once
#include <cstdint>

enum KeySym : int32_t {
    KeyBackspace = 8,
    KeyTab = 9,
    KeyReturn = 13,
    KeyEscape = 27,
    KeySpace = 32,
    Key0 = 48,
    Key9 = 57,
    KeyA = 97,
    KeyD = 100,
    KeyE = 101,
    KeyN = 110,
    KeyQ = 113,
    KeyS = 115,
    KeyW = 119,
    KeyZ = 122,
    KeyUp = 273,
    KeyDown = 274,
    KeyRight = 275,
    KeyLeft = 276,
    KeyRightShift = 303,
    KeyLeftShift = 304,
    KeyCount = 323,  // SDLK_LAST
};

struct KeyTable {
    int32_t down[KeyCount] = {};
    int32_t pressed[KeyCount] = {};
    int32_t latch[KeyCount] = {};
};

// The event loop's record of one key event: a press also marks the key
// pressed for the coming frame, so a tap released before that frame is seen.
void setKeyDown(KeyTable& keys, int32_t sym, bool down);

// Down now, or pressed since the last frame: what a frame treats as held.
bool keyHeld(const KeyTable& keys, int32_t sym);

// Called once a frame has looked at the keys.
void clearPresses(KeyTable& keys);

// The one test every screen makes for a key it handles, once per frame:
// returns true (and sets the latch) when the key is held (see keyHeld) and not
// yet latched; clears the latch when the key is found released. A key therefore fires once
// per press, and a press that fired on one screen stays latched on the next.
bool keyFires(KeyTable& keys, int32_t sym);
