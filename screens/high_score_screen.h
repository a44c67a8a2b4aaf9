// The high score screen: the table in green on black, Escape back to the menu.
#pragma once
#include <cstdint>

#include "files/high_scores.h"
#include "game/key_table.h"
#include "render/draw_assets.h"

// The high score screen's one key: Escape goes back to the menu.
void highScoreInput(KeyTable& keys, int32_t& screenState);
// Every table's page, the local one's and the world's: begins the overlay,
// draws the black background and the heading in green, and handles the
// screen's key. The caller draws the rows and ends the overlay.
void beginTablePage(KeyTable& keys, int32_t& screenState, const DrawAssets& assets);
// The y of a table's row (0 the top) in window pixels.
int32_t tableRowY(const DrawAssets& assets, int32_t row);
// The high score screen's frame: the table, with its key handled after the
// black background is drawn. While the pad chooses a place to watch, that
// place's row is yellow (padPlace; -1 marks none).
void drawHighScores(const HighScoreTable& table, KeyTable& keys, int32_t& screenState,
                    const DrawAssets& assets, int32_t padPlace = -1);
