// A name in the table of scores: what the name entry lets a player type, so
// that a name from anywhere else can be held to the same.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t MaxNameLength = 12;

// Letters a to z and A to Z, and digits: the keys the name entry types.
inline bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// One to MaxNameLength characters the name entry can type.
inline bool isTypableName(const std::string& name) {
    if (name.empty() || name.size() > static_cast<size_t>(MaxNameLength)) return false;
    for (char c : name) {
        if (!isNameCharacter(c)) return false;
    }
    return true;
}
