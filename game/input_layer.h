// The one place where physical inputs become keys of the key table: a key,
// a pad button, a stick pushed past its dead zone, or a trigger pulled past
// it presses what the input map says it stands for on the screen shown, and
// its release releases exactly what its press pressed, whatever the screen
// is by then. A key of the table stays down while any input holds it.
#pragma once
#include <cstdint>

#include "game/input_map.h"
#include "game/key_table.h"

constexpr int32_t MaxPads = 8;
constexpr int32_t PadAxisCount = 6;  // left x and y, right x and y, the two triggers
// Every input that can hold keys: the keyboard's symbols, then each pad's inputs.
constexpr int32_t InputHolderCount = KeyCount + MaxPads * PadInputCount;
// A stick or trigger counts as pushed beyond this much of its travel, and as
// back once within ReleaseZone: the gap keeps a stick resting near the edge
// from pressing and releasing over and over.
constexpr int32_t PressZone = 16384;
constexpr int32_t ReleaseZone = 12288;

// The characters the name entry screen accepts, in the order the pad's up
// steps through them.
extern const char padLetters[];
extern const int32_t padLetterCount;

struct InputLayer {
    InputMap map;
    int32_t holders[KeyCount] = {};  // how many inputs hold each key down
    int16_t held[InputHolderCount][2];  // the keys each input holds, -1 for none
    int32_t axisSide[MaxPads][PadAxisCount] = {};  // -1, 0 or 1: past the dead zone
    int32_t letter = 0;     // index into padLetters: the letter being chosen
    int32_t place = 0;      // 0..9: the table place being chosen
    bool padInUse = false;  // a pad was used since the last key of the keyboard
    int32_t screen = -1;    // the screen the choices above belong to

    InputLayer();
};

void keyboardEvent(InputLayer& layer, KeyTable& keys, int32_t screen, int32_t sym, bool down);
void padButtonEvent(InputLayer& layer, KeyTable& keys, int32_t screen, int32_t pad,
                    int32_t button, bool down);
void padAxisEvent(InputLayer& layer, KeyTable& keys, int32_t screen, int32_t pad, int32_t axis,
                  int32_t value);
// A pad gone (pulled out, or closed for a new search): everything it held is
// released.
void releasePad(InputLayer& layer, KeyTable& keys, int32_t pad);
// Whether a pad input holds a key or took a step and has not been released.
bool padInputHeld(const InputLayer& layer, int32_t pad, int32_t input);

// Called once a frame with the screen about to be drawn: a screen newly
// shown starts its choices afresh (the letter at "a", the place at the top).
void screenShown(InputLayer& layer, int32_t screen);
// The letter to show after the name, or 0 while the pad is not in use.
char shownPadLetter(const InputLayer& layer);
// The table place to mark, or -1 while the pad is not in use.
int32_t shownPadPlace(const InputLayer& layer);
