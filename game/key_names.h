// The names the controls file gives physical inputs: SDL 1.2's key names,
// with "_" for each blank of a name ("left_shift", "page_up"), and the pad's
// inputs ("pad_a", "pad_stick_left", "pad_lt"). Case does not matter.
#pragma once
#include <cstdint>
#include <string>

// The physical input (see game/input_map.h) a name stands for, or -1.
int32_t physicalFromName(const std::string& name);
// SDL 1.2's name of a key symbol, or "" for a symbol it does not name. The
// one difference: SDL here names the semicolon ");", which is kept as ";".
std::string keyName(int32_t sym);
// The name a controls file gives a physical input ("left_shift", "pad_b").
std::string physicalName(int32_t physical);
