// Name entry for a score that enters the high score table.
#pragma once
#include <cstdint>

#include "game/key_table.h"

struct HighScoreTable;

struct NameInput {
    char nameBuffer[15] = {};  // at most 12 characters, so always zero-terminated
    int32_t nameLength = 0;
};

// One frame's keys: letters a to z, then digits, then Return, then Backspace.
// Returns 1 when Return entered the score: the frame then draws nothing more.
int nameEntryInput(NameInput& entry, KeyTable& keys, HighScoreTable& table, int32_t score,
                   int32_t& screenState);
void nameEntryFrame();
