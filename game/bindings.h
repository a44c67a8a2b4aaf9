// The bindings: what each action is bound to, applied from the lines of the
// controls file (files/controls_file.h reads it from disk). One line per
// binding, an action (the key of the game it stands for) and one or more keys
// or pad inputs that press it, e.g.
//
//     q a
//     a q
//     space pad_b return
//
// Lines that name keys replace the action's keys, lines that name pad inputs
// its pad inputs, on every screen where the action acts; whatever the file
// does not mention keeps its default. A line that cannot be used is ignored
// with one message, and the rest still applies.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/input_map.h"

// A line longer than the reader's buffer arrives cut, and says so.
struct ControlsLine {
    std::string text;
    bool tooLong = false;
};

struct ControlsProblem {
    int32_t line;      // counted from 1
    std::string what;  // why the line is ignored
};

// The most inputs one line may name.
constexpr int32_t MaxInputsPerLine = 8;

// Applies the lines to map, which holds the defaults; returns the lines
// ignored, in the order of the file.
std::vector<ControlsProblem> applyBindings(const std::vector<ControlsLine>& lines, InputMap& map);
