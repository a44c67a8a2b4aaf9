// The edge-triggered key convention shared by every screen.
#include "game/key_table.h"

bool keyFires(KeyTable& keys, int32_t sym) {
    if (keys.down[sym] == 1 && keys.latch[sym] == 0) {
        keys.latch[sym] = 1;
        return true;
    }
    if (keys.down[sym] == 0 && keys.latch[sym] == 1) {
        keys.latch[sym] = 0;
    }
    return false;
}
