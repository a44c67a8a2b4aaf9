// The edge-triggered key convention shared by every screen.
#include "game/key_table.h"

#include <cstring>

void setKeyDown(KeyTable& keys, int32_t sym, bool down) {
    // A symbol outside the table (none should come from SDL 1.2) is dropped
    // rather than written past the table's end.
    if (sym < 0 || sym >= KeyCount) {
        return;
    }
    keys.down[sym] = down ? 1 : 0;
    if (down) {
        keys.pressed[sym] = 1;
    }
}

bool keyHeld(const KeyTable& keys, int32_t sym) {
    return keys.down[sym] != 0 || keys.pressed[sym] != 0;
}

void clearPresses(KeyTable& keys) {
    memset(keys.pressed, 0, sizeof keys.pressed);
}

bool keyFires(KeyTable& keys, int32_t sym) {
    bool held = keyHeld(keys, sym);
    if (held && keys.latch[sym] == 0) {
        keys.latch[sym] = 1;
        return true;
    }
    if (!held && keys.latch[sym] == 1) {
        keys.latch[sym] = 0;
    }
    return false;
}
