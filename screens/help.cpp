// The help pages' texts and their keys.
#include "screens/help.h"

#include <cctype>
#include <cstdio>

#include "game/key_names.h"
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

namespace {

// A key as page 2 names it: SDL's name with a capital first letter, so the
// default keys read "Escape", "Up", "Q" as the fixed page has them.
std::string shownName(const int16_t* shownKey, int32_t key) {
    std::string name = keyName(shownKey[key]);
    if (name.empty()) name = "?";
    name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string keysText(const char* format, const std::string& a, const std::string& b = "",
                     const std::string& c = "", const std::string& d = "") {
    char text[192];
    snprintf(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str(), d.c_str());
    return text;
}

}  // namespace

std::vector<std::string> playerKeysTexts(const int16_t* shownKey) {
    auto n = [shownKey](int32_t key) { return shownName(shownKey, key); };
    return {
        keysPage[0].text,
        keysPage[1].text,
        keysText("Push %s to Quit to menu", n(KeyEscape)),
        keysText("Push %s/%s/%s/%s to move the piece", n(KeyUp), n(KeyDown), n(KeyRight),
                 n(KeyLeft)),
        keysText("Push %s and %s to rotate along the X axis", n(KeyQ), n(KeyA)),
        keysText("Push %s and %s to rotate along the Y axis", n(KeyW), n(KeyS)),
        keysText("Push %s and %s to rotate along the Z axis", n(KeyE), n(KeyD)),
    };
}

const HelpLine* helpPageLines(int32_t page, int32_t& count) {
    switch (page) {
    case 2: return linesOf(keysPage, count);
    case 3: return linesOf(resolutionPage, count);
    case 4: return linesOf(thanksPage, count);
    default: return linesOf(welcomePage, count);
    }
}
