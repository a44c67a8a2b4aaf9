// Removing the full layer nearest the opening and moving the layers above down.
#include "game/game.h"

namespace {

bool layerIsFull(const Game& g, int32_t z) {
    for (int32_t x = 0; x < g.height(); ++x) {
        for (int32_t y = 0; y < g.width(); ++y) {
            if (g.cells[g.pit.cellIndex(x, y, z)] == 0) return false;
        }
    }
    return true;
}

// Every layer above z moves one layer deeper, in place; layer 0 keeps what it
// holds, which is nothing, since no cube ever settles in layers 0 or 1.
void removeLayer(Game& g, int32_t z) {
    for (int32_t x = 0; x < g.height(); ++x) {
        for (int32_t y = 0; y < g.width(); ++y) {
            g.cells[g.pit.cellIndex(x, y, z)] = 0;
            for (int32_t l = z; l >= 1; --l) {
                g.cells[g.pit.cellIndex(x, y, l)] = g.cells[g.pit.cellIndex(x, y, l - 1)];
            }
        }
    }
}

bool pitIsEmpty(const Game& g) {
    for (int32_t c : g.cells) {
        if (c != 0) return false;
    }
    return true;
}

}  // namespace

int32_t Game::clearOneLayer() {
    // Text written before the search (the last call's "Well Done") goes out
    // first; one flush per call does that as well as one per cell would.
    host.flushOutput();
    for (int32_t z = 0; z < depth(); ++z) {
        if (!layerIsFull(*this, z)) {
            continue;
        }
        removeLayer(*this, z);
        if (!pitIsEmpty(*this)) {
            if (soundOn != 0) host.playSound(SoundEffect::RowDone);
        } else {
            if (soundOn != 0) host.playSound(SoundEffect::LastRow);
            host.print("Well Done\n");
        }
        return 1;
    }
    return 0;
}
