// The help pages' texts and their keys.
#include "screens/help.h"

#include <cctype>
#include <iterator>

#include "game/actions.h"
#include "game/key_names.h"
#include "game/screen_state.h"

namespace {

// Keeps the help pages as tables of heights and texts, moves between them on key presses, and
// builds the page of keys from the table of actions. helpInput changes the page number, which
// helpPageLines turns into a pointer and a count. Page 2 is put together on first request, by
// running playerKeysTexts over a table that maps each key to itself.
const HelpLine welcomePage[] = {
    {390, "Welcome to CUBEWELL version 1.1"},
    {374, "-------------------------------"},
    {358, "Push Space to Quit to menu"},
    {326, "Push Right To go to Next page(if there is one)"},
    {294, "Push Left To go to Previous page"},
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
    // N is deduced from the array, so a line added to a page's table is counted without further
    // change.
    count = N;
    return page;
}

}  // namespace

void helpInput(int32_t& page, KeyTable& keys, int32_t& screenState) {
    if (keyFires(keys, KeySpace)) {
        screenState = MenuScreen;
        page = 1;
    }
    // The key is asked for before the limit is tested, so it is examined on the last page too.
    // Space and Right in one call leave page at 2, since Space has just set it to 1.
    if (keyFires(keys, KeyRight) && page < HelpPageCount) {
        ++page;
    }
    if (keyFires(keys, KeyLeft) && page > 1) {
        --page;
    }
}

namespace {

const char* const keysHeading[] = {"Keys", "----"};
constexpr int32_t KeysHeadingY = 390;
constexpr int32_t LineSpacing = 16;

// A key as page 2 names it: SDL's name with a capital first letter, so the
// default keys read "Escape", "Up", "Q".
std::string shownName(const int16_t* shownKey, int32_t key) {
    std::string name = keyName(shownKey[key]);
    // Gives name[0] below a character to work on when the key has no name.
    if (name.empty()) name = "?";
    // The cast keeps a byte above 127 from reaching toupper as a negative number, which is
    // undefined.
    name[0] = static_cast<char>(toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// A line of helpKeysLines with each "%s" replaced by the key of the action
// in that place.
std::string keysLine(int32_t line, const int16_t* shownKey) {
    std::string text;
    int32_t slot = 0;
    for (const char* c = helpKeysLines[line]; *c != 0; ++c) {
        if (c[0] != '%' || c[1] != 's') {
            text += *c;
            continue;
        }
        for (int32_t i = 0; i < actionCount; ++i) {
            // Slots count the "%s" marks of a line from 0; a mark that no action claims adds
            // nothing to the text.
            if (actions[i].help.line == line && actions[i].help.slot == slot) {
                text += shownName(shownKey, actions[i].key);
            }
        }
        ++slot;
        // Steps onto the 's', and the loop's own step then passes it.
        ++c;
    }
    return text;
}

// The page as the default keys give it, built once from the table of
// actions: the heading and its rule, then a line every two lines' height.
const std::vector<HelpLine>& keysPage() {
    static const std::vector<std::string> texts = [] {
        int16_t ownKeys[KeyCount];
        for (int32_t k = 0; k < KeyCount; ++k) ownKeys[k] = static_cast<int16_t>(k);
        return playerKeysTexts(ownKeys);
    }();
    // These lines point into the strings of texts, which must therefore be built first and never
    // change.
    static const std::vector<HelpLine> lines = [] {
        std::vector<HelpLine> page;
        int32_t y = KeysHeadingY;
        for (size_t i = 0; i < texts.size(); ++i) {
            page.push_back({y, texts[i].c_str()});
            // Gives y 390, 374, 358, then 326, 294 and so on.
            y -= i < 2 ? LineSpacing : 2 * LineSpacing;
        }
        return page;
    }();
    return lines;
}

}  // namespace

// Yields the same number of texts whatever the keys, so drawHelp can replace page 2's lines index
// by index.
std::vector<std::string> playerKeysTexts(const int16_t* shownKey) {
    std::vector<std::string> texts(std::begin(keysHeading), std::end(keysHeading));
    for (int32_t line = 0; line < helpKeysLineCount; ++line) {
        texts.push_back(keysLine(line, shownKey));
    }
    return texts;
}

const HelpLine* helpPageLines(int32_t page, int32_t& count) {
    switch (page) {
    case 2:
        count = static_cast<int32_t>(keysPage().size());
        return keysPage().data();
    case 3: return linesOf(resolutionPage, count);
    case 4: return linesOf(thanksPage, count);
    default: return linesOf(welcomePage, count);
    }
}
