// The high score screen: the table in green on black, Escape back to the menu.
#pragma once
#include <cstdint>

#include "files/high_scores.h"
#include "game/key_table.h"
#include "render/draw_assets.h"

// The high score screen's one key: Escape goes back to the menu.
void highScoreInput(KeyTable& keys, int32_t& screenState);
// The high score screen's frame: the table, with its key handled after the
// black background is drawn. While the pad chooses a place to watch, that
// place's row is yellow (padPlace; -1 marks none).
void drawHighScores(const HighScoreTable& table, KeyTable& keys, int32_t& screenState,
                    const DrawAssets& assets, int32_t padPlace = -1);
