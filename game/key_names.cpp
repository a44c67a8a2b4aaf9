// SDL 1.2's key names and the pad's input names.
#include "game/key_names.h"

#include <cctype>
#include <cstdio>

#include "game/input_map.h"

namespace {

// Turns physical input numbers into controls-file names and back. Both directions rest on one
// forward path: a number is looked up in the tables or formed as a "world" name, and blanks become
// underscores for keys. The reverse lookup runs that path over each physical input and compares,
// so a name changed in a table changes what is written and what is accepted together.
struct KeyNameEntry {
    int32_t sym;
    const char* name;
};

// As sdl12-compat 1.2.60 names them, "world 0" to "world 95" (160 to 255)
// aside, which keyName forms.
const KeyNameEntry keyNames[] = {
    {8, "backspace"}, {9, "tab"}, {12, "clear"}, {13, "return"}, {19, "pause"}, {27, "escape"},
    {32, "space"}, {33, "!"}, {34, "\""}, {35, "#"}, {36, "$"}, {38, "&"}, {39, "'"},
    {40, "("}, {41, ")"}, {42, "*"}, {43, "+"}, {44, ","}, {45, "-"}, {46, "."}, {47, "/"},
    {48, "0"}, {49, "1"}, {50, "2"}, {51, "3"}, {52, "4"}, {53, "5"}, {54, "6"}, {55, "7"},
    {56, "8"}, {57, "9"}, {58, ":"}, {59, ";"}, {60, "<"}, {61, "="}, {62, ">"}, {63, "?"},
    {64, "@"}, {91, "["}, {92, "\\"}, {93, "]"}, {94, "^"}, {95, "_"}, {96, "`"}, {97, "a"},
    {98, "b"}, {99, "c"}, {100, "d"}, {101, "e"}, {102, "f"}, {103, "g"}, {104, "h"},
    {105, "i"}, {106, "j"}, {107, "k"}, {108, "l"}, {109, "m"}, {110, "n"}, {111, "o"},
    {112, "p"}, {113, "q"}, {114, "r"}, {115, "s"}, {116, "t"}, {117, "u"}, {118, "v"},
    {119, "w"}, {120, "x"}, {121, "y"}, {122, "z"}, {127, "delete"}, {256, "[0]"},
    {257, "[1]"}, {258, "[2]"}, {259, "[3]"}, {260, "[4]"}, {261, "[5]"}, {262, "[6]"},
    {263, "[7]"}, {264, "[8]"}, {265, "[9]"}, {266, "[.]"}, {267, "[/]"}, {268, "[*]"},
    {269, "[-]"}, {270, "[+]"}, {271, "enter"}, {272, "equals"}, {273, "up"}, {274, "down"},
    {275, "right"}, {276, "left"}, {277, "insert"}, {278, "home"}, {279, "end"},
    {280, "page up"}, {281, "page down"}, {282, "f1"}, {283, "f2"}, {284, "f3"}, {285, "f4"},
    {286, "f5"}, {287, "f6"}, {288, "f7"}, {289, "f8"}, {290, "f9"}, {291, "f10"},
    {292, "f11"}, {293, "f12"}, {294, "f13"}, {295, "f14"}, {296, "f15"}, {300, "numlock"},
    {301, "caps lock"}, {302, "scroll lock"}, {303, "right shift"}, {304, "left shift"},
    {305, "right ctrl"}, {306, "left ctrl"}, {307, "right alt"}, {308, "left alt"},
    {309, "right meta"}, {310, "left meta"}, {311, "left super"}, {312, "right super"},
    {313, "alt gr"}, {314, "compose"}, {315, "help"}, {316, "print screen"}, {317, "sys req"},
    {318, "break"}, {319, "menu"}, {320, "power"}, {321, "euro"}, {322, "undo"},
};

// Indexed by PadInput value, so the order must follow that enum. An input added there without a
// name here would leave a null pointer, which physicalName cannot turn into a string.
const char* const padNames[PadInputCount] = {
    "pad_a", "pad_b", "pad_x", "pad_y", "pad_back", "pad_guide", "pad_start",
    "pad_leftstick", "pad_rightstick", "pad_lb", "pad_rb",
    "pad_up", "pad_down", "pad_left", "pad_right",
    "pad_stick_up", "pad_stick_down", "pad_stick_left", "pad_stick_right",
    "pad_rstick_up", "pad_rstick_down", "pad_rstick_left", "pad_rstick_right",
    "pad_lt", "pad_rt",
};

const int32_t FirstWorldKey = 160;
const int32_t LastWorldKey = 255;

std::string fileForm(std::string name) {
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name;
}

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be, hence the casts.
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string keyName(int32_t sym) {
    if (sym >= FirstWorldKey && sym <= LastWorldKey) {
        char name[16];
        // Symbol 165 gives "world 5"; the longest result, "world 95", fits the buffer with its
        // terminator.
        snprintf(name, sizeof name, "world %d", sym - FirstWorldKey);
        return name;
    }
    for (const KeyNameEntry& entry : keyNames) {
        if (entry.sym == sym) return entry.name;
    }
    return "";
}

std::string physicalName(int32_t physical) {
    if (isPadPhysical(physical)) {
        // With KeyCount at 323, physical 324 is index 1, "pad_b". Numbers past the last pad input
        // get an empty name.
        return physical < PhysicalCount ? padNames[physical - KeyCount] : "";
    }
    return fileForm(keyName(physical));
}

int32_t physicalFromName(const std::string& name) {
    if (name.empty()) return -1;
    // The lowest number wins if two inputs share a name. Only the underscore form matches:
    // "Page_Up" finds 280, "page up" finds nothing.
    for (int32_t p = 0; p < PhysicalCount; ++p) {
        const std::string known = physicalName(p);
        // Symbols without a name, such as 37, come back empty and are passed over.
        if (!known.empty() && sameName(known, name)) return p;
    }
    return -1;
}
