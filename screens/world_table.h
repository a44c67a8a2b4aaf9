// The world's tables on the high score screen: today's table and the
// all-time table of the menu's setup, drawn in the local table's style, and
// the key that turns from one table to the next.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/key_table.h"
#include "render/draw_assets.h"

// The table the high score screen shows; Tab (pad Y) goes to the next, and
// from the last back to the local one.
enum TableShown : int32_t {
    LocalTableShown = 0,
    DailyTableShown,
    SetupTableShown,
    TableShownCount,
};

// What a world table's rows say while there are none to show.
enum WorldTableState : int32_t {
    WorldTableLoading = 0,
    WorldTableOffline,
    WorldTableReady,
};

struct WorldTableRow {
    int32_t place = 0;  // from 1, as the server counts
    std::string name;
    int64_t score = 0;
    bool mine = false;  // sent from here
    std::string replay;  // its replay's ID on the server
};

struct WorldTableView {
    std::string title;  // which table: "World Today" or its setup
    int32_t state = WorldTableLoading;
    std::vector<WorldTableRow> rows;  // the best ten, then the player's best below them
    std::string note;                 // one line under the table, or empty
};

// The rows the screen shows of a table: its best ten, and the player's own
// best entry after them when it stands lower. Names keep only what the font
// draws (characters 32 to 126), at most the table's name length.
std::vector<WorldTableRow> shownWorldRows(const std::vector<WorldTableRow>& entries);

// Tab: the next table, or none when no world server is set.
void tableCycleInput(KeyTable& keys, int32_t& shown, bool worldSet);
// The digit keys, 1 to 9 and 0 for the tenth row: the row whose replay to
// watch, or -1. All ten keys are examined.
int32_t worldRowInput(KeyTable& keys);
// A world table's frame: Escape back to the menu, then the table. While the
// pad chooses a place, that row is yellow (padPlace; -1 marks none).
void drawWorldTable(const WorldTableView& view, KeyTable& keys, int32_t& screenState,
                    const DrawAssets& assets, int32_t padPlace = -1);
