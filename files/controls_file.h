// The player's controls file, data/controls.txt, read from disk (see
// game/bindings.h for what its lines say). A missing file means the defaults.
#pragma once
#include <cstdint>
#include <cstdio>

#include "game/input_map.h"

// Each line is read into a buffer of this size; a longer line is ignored.
constexpr size_t ControlsLineSize = 256;
// After this many messages the rest of the ignored lines are only counted.
constexpr int32_t MaxControlsMessages = 20;

// Reads the file at path into map (which holds the defaults), writing one
// message to messages for each line that is ignored. 0 when there is no file.
int loadControls(const char* path, InputMap& map, FILE* messages);
// The same from a file already open, read no further than the data files'
// bounds (platform/line_reader.h); path only names the file in messages.
void readControls(FILE* file, const char* path, InputMap& map, FILE* messages);
