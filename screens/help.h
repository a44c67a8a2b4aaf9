// The four help pages over the menu background.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/key_table.h"
#include "render/draw_assets.h"

const int32_t HelpPageCount = 4;

struct HelpLine {
    int32_t y;  // the y argument of the scaled text, before the 0.9 scale
    const char* text;
};

// Space (back to the menu, page 1), then Right, then Left; all three are
// examined in every call.
void helpInput(int32_t& page, KeyTable& keys, int32_t& screenState);
// The lines of a page in drawing order; any page outside 2..4 gives page 1.
// Page 2 names the default keys of the actions game/actions.cpp places on it.
const HelpLine* helpPageLines(int32_t page, int32_t& count);
// The texts of page 2 naming the keys the player has for those actions
// (shownKey, as in InputMap): with the default keys, the texts of
// helpPageLines(2).
std::vector<std::string> playerKeysTexts(const int16_t* shownKey);
// The help screen's frame: keys first, then the page over the menu picture.
// Page 2 names the player's keys when shownKey is given.
void drawHelp(int32_t& page, KeyTable& keys, int32_t& screenState, const DrawAssets& assets,
              const int16_t* shownKey = nullptr);
