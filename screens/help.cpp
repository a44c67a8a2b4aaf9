// The help pages' texts and their keys.
#include "screens/help.h"

#include "game/screen_state.h"

namespace {

const HelpLine welcomePage[] = {
    {390, "Welcome to CUBEWELL version 1.1"},
    {374, "-------------------------------"},
    {358, "Push Space to Quit to menu"},
    {326, "Push Right To go to Next page(if there is one)"},
    {294, "Push Left To go to Previous page"},
};

const HelpLine keysPage[] = {
    {390, "Keys"},
    {374, "----"},
    {358, "Push Escape to Quit to menu"},
    {326, "Push Up/Down/Right/Left to move the piece"},
    {294, "Push Q and A to rotate along the X axis"},
    {262, "Push W and S to rotate along the Y axis"},
    {230, "Push E and D to rotate along the Z axis"},
};

const HelpLine resolutionPage[] = {
    {390, "To change resolution and fullscreen"},
    {374, "-----------------------------------"},
    {358, "To run without fullscreen add a --nofullscreen"},
    {342, "flag to game command"},
    {326, "To change resolution..."},
    {294, "Open res.dat in the data directory"},
    {262, "Change the first line to the width"},
    {230, "Change the second line to the height"},
    {198, "Game Should work over 640x480 resolution"},
    {166, "Be careful not to remove any data files or "},
    {150, "change them improperly as this may cause the"},
    {134, "game to crash"},
};

const HelpLine thanksPage[] = {
    {390, "Thanks..."},
    {374, "---------"},
    {358, "Thanks to the makers of OpenGL and Mesa"},
    {342, "Thanks to the makers of the DejaVu fonts"},
    {326, "Thanks also to the makers of"},
    {310, "SDL and SDL_Mixer for the libraries"},
};

template <int32_t N>
const HelpLine* linesOf(const HelpLine (&page)[N], int32_t& count) {
    count = N;
    return page;
}

}  // namespace

void helpInput(int32_t& page, KeyTable& keys, int32_t& screenState) {
    if (keyFires(keys, KeySpace)) {
        screenState = MenuScreen;
        page = 1;
    }
    if (keyFires(keys, KeyRight) && page < HelpPageCount) {
        ++page;
    }
    if (keyFires(keys, KeyLeft) && page > 1) {
        --page;
    }
}

const HelpLine* helpPageLines(int32_t page, int32_t& count) {
    switch (page) {
    case 2: return linesOf(keysPage, count);
    case 3: return linesOf(resolutionPage, count);
    case 4: return linesOf(thanksPage, count);
    default: return linesOf(welcomePage, count);
    }
}
