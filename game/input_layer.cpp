// Physical inputs into presses and releases of the key table.
#include "game/input_layer.h"

#include "game/screen_state.h"

const char padLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const int32_t padLetterCount = static_cast<int32_t>(sizeof padLetters - 1);

namespace {

constexpr int32_t PlaceCount = 10;

int32_t padHolder(int32_t pad, int32_t input) { return KeyCount + pad * PadInputCount + input; }

void hold(InputLayer& layer, KeyTable& keys, int32_t holder, int32_t key) {
    int16_t* slots = layer.held[holder];
    const int32_t slot = slots[0] < 0 ? 0 : 1;
    slots[slot] = static_cast<int16_t>(key);
    if (layer.holders[key]++ == 0) setKeyDown(keys, key, true);
}

// The letter chosen becomes its key, with Shift for a capital: the name
// entry screen reads Shift as held while the letter's key fires.
void holdLetter(InputLayer& layer, KeyTable& keys, int32_t holder) {
    const char c = padLetters[layer.letter];
    if (c >= 'A' && c <= 'Z') {
        hold(layer, keys, holder, KeyLeftShift);
        hold(layer, keys, holder, c - 'A' + 'a');
    } else {
        hold(layer, keys, holder, c);
    }
}

void takeStep(InputLayer& layer, KeyTable& keys, int32_t holder, int16_t step) {
    switch (step) {
    case NextLetter: layer.letter = (layer.letter + 1) % padLetterCount; break;
    case PreviousLetter: layer.letter = (layer.letter + padLetterCount - 1) % padLetterCount; break;
    case AddLetter: holdLetter(layer, keys, holder); break;
    case NextPlace: if (layer.place < PlaceCount - 1) ++layer.place; break;
    case PreviousPlace: if (layer.place > 0) --layer.place; break;
    case WatchPlace: hold(layer, keys, holder, layer.place == 9 ? '0' : '1' + layer.place); break;
    default: break;
    }
}

// A step that holds no key still marks its input as held, so that its
// release, like a key's, is the only thing that lets it act again.
constexpr int16_t StepMark = -2;

void press(InputLayer& layer, KeyTable& keys, int32_t screen, int32_t holder,
           int32_t physical) {
    int16_t* slots = layer.held[holder];
    if (slots[0] != -1) return;  // already down: a press needs a release first
    screenShown(layer, screen);
    const int16_t action = layer.map.action[contextOfScreen(screen)][physical];
    if (action >= 0) {
        hold(layer, keys, holder, action);
    } else {
        takeStep(layer, keys, holder, action);
    }
    if (slots[0] == -1) slots[0] = StepMark;
}

void release(InputLayer& layer, KeyTable& keys, int32_t holder) {
    for (int16_t& key : layer.held[holder]) {
        if (key >= 0 && --layer.holders[key] == 0) setKeyDown(keys, key, false);
        key = -1;
    }
}

bool validPad(int32_t pad) { return pad >= 0 && pad < MaxPads; }

// Axis 0 and 1 are the left stick's x and y, 2 and 3 the right stick's,
// 4 and 5 the triggers (which rest at 0 or below and only pull one way).
int32_t sideInput(int32_t axis, int32_t side) {
    static const int32_t inputs[PadAxisCount][2] = {
        {PadStickLeft, PadStickRight}, {PadStickUp, PadStickDown},
        {PadRightStickLeft, PadRightStickRight}, {PadRightStickUp, PadRightStickDown},
        {-1, PadLT}, {-1, PadRT},
    };
    return inputs[axis][side < 0 ? 0 : 1];
}

int32_t newSide(int32_t oldSide, int32_t value) {
    if (oldSide != 0 && value * oldSide > ReleaseZone) return oldSide;
    if (value > PressZone) return 1;
    if (value < -PressZone) return -1;
    return 0;
}

}  // namespace

InputLayer::InputLayer() {
    defaultInputMap(map);
    for (auto& slots : held) slots[0] = slots[1] = -1;
}

void keyboardEvent(InputLayer& layer, KeyTable& keys, int32_t screen, int32_t sym, bool down) {
    // A symbol outside the table (none should come from SDL 1.2) is dropped.
    if (sym < 0 || sym >= KeyCount) return;
    if (!down) {
        release(layer, keys, sym);
        return;
    }
    layer.padInUse = false;
    if (layer.held[sym][0] != -1) {
        // A second press without a release: pressed again, as the key table
        // took it before there was an input layer.
        for (int16_t key : layer.held[sym]) {
            if (key >= 0) setKeyDown(keys, key, true);
        }
        return;
    }
    press(layer, keys, screen, sym, sym);
}

void padButtonEvent(InputLayer& layer, KeyTable& keys, int32_t screen, int32_t pad,
                    int32_t button, bool down) {
    if (!validPad(pad) || button < 0 || button >= PadButtonCount) return;
    if (!down) {
        release(layer, keys, padHolder(pad, button));
        return;
    }
    layer.padInUse = true;
    press(layer, keys, screen, padHolder(pad, button), padPhysical(button));
}

void padAxisEvent(InputLayer& layer, KeyTable& keys, int32_t screen, int32_t pad, int32_t axis,
                  int32_t value) {
    if (!validPad(pad) || axis < 0 || axis >= PadAxisCount) return;
    int32_t& side = layer.axisSide[pad][axis];
    int32_t now = newSide(side, value);
    if (now < 0 && sideInput(axis, now) < 0) now = 0;
    if (now == side) return;
    if (side != 0) release(layer, keys, padHolder(pad, sideInput(axis, side)));
    side = now;
    if (now == 0) return;
    layer.padInUse = true;
    const int32_t input = sideInput(axis, now);
    press(layer, keys, screen, padHolder(pad, input), padPhysical(input));
}

void releasePad(InputLayer& layer, KeyTable& keys, int32_t pad) {
    if (!validPad(pad)) return;
    for (int32_t input = 0; input < PadInputCount; ++input) {
        release(layer, keys, padHolder(pad, input));
    }
    for (int32_t& side : layer.axisSide[pad]) side = 0;
}

bool padInputHeld(const InputLayer& layer, int32_t pad, int32_t input) {
    return validPad(pad) && input >= 0 && input < PadInputCount &&
           layer.held[padHolder(pad, input)][0] != -1;
}

void screenShown(InputLayer& layer, int32_t screen) {
    if (screen == layer.screen) return;
    layer.screen = screen;
    layer.letter = 0;
    layer.place = 0;
}

char shownPadLetter(const InputLayer& layer) {
    return layer.padInUse ? padLetters[layer.letter] : 0;
}

int32_t shownPadPlace(const InputLayer& layer) { return layer.padInUse ? layer.place : -1; }
