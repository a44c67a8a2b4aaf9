// Name entry for a score that enters the high score table.
#pragma once
#include <cstdint>

#include "game/key_table.h"
#include "game/player_name.h"
#include "render/draw_assets.h"

struct HighScoreTable;
struct HighScoreReplays;
struct Replay;

struct NameInput {
    char nameBuffer[15] = {};  // at most 12 characters, so always zero-terminated
    int32_t nameLength = 0;
};

// One frame's keys: letters a to z, then digits, then Return, then Backspace.
// Returns 1 when Return entered the score: the frame then draws nothing more.
// Return saves the table with replays' links, and replay kept with the new
// entry, when they are given.
int nameEntryInput(NameInput& entry, KeyTable& keys, HighScoreTable& table, int32_t score,
                   int32_t& screenState, HighScoreReplays* replays = nullptr,
                   const Replay* replay = nullptr);
// The name entry screen's frame: keys first, then the prompt and the name,
// and after it, while the pad spells the name, the letter it would add
// (padLetter; 0 draws none).
void nameEntryFrame(NameInput& entry, KeyTable& keys, HighScoreTable& table, int32_t score,
                    int32_t& screenState, const DrawAssets& assets,
                    HighScoreReplays* replays = nullptr, const Replay* replay = nullptr,
                    char padLetter = 0);
