// The world's tables on the high score screen.
#include "screens/world_table.h"

#include <GL/gl.h>

#include "game/player_name.h"
#include "render/font.h"
#include "render/overlay.h"
#include "screens/high_score_screen.h"
#include "world/world_replies.h"

namespace {

constexpr size_t TopRows = 10;

// A server's name is drawn only as glyphs the font has, and no longer than
// a name the table can hold, whatever the server sent.
std::string drawableName(const std::string& name) { return safeWorldText(name, MaxNameLength); }

}  // namespace

std::vector<WorldTableRow> shownWorldRows(const std::vector<WorldTableRow>& entries) {
    std::vector<WorldTableRow> rows;
    bool mineShown = false;
    for (const WorldTableRow& entry : entries) {
        const bool top = rows.size() < TopRows;
        if (!top && (mineShown || !entry.mine)) continue;
        WorldTableRow row = entry;
        row.name = drawableName(entry.name);
        mineShown = mineShown || entry.mine;
        rows.push_back(row);
        if (!top) break;
    }
    return rows;
}

void tableCycleInput(KeyTable& keys, int32_t& shown, bool worldSet) {
    if (!keyFires(keys, KeyTab) || !worldSet) return;
    shown = (shown + 1) % TableShownCount;
}

int32_t worldRowInput(KeyTable& keys) {
    int32_t row = -1;
    for (int32_t sym = Key0; sym <= Key9; ++sym) {
        if (keyFires(keys, sym)) row = sym == Key0 ? 9 : sym - Key0 - 1;
    }
    return row;
}

namespace {

const char* stateText(const WorldTableView& view) {
    switch (view.state) {
    case WorldTableLoading: return "Loading";
    case WorldTableOffline: return "Offline";
    default: return view.rows.empty() ? "No entries yet" : "";
    }
}

}  // namespace

// The local table's places, colours and spacing; the title stands to the
// right of the heading, the player's own entries end in " (you)".
void drawWorldTable(const WorldTableView& view, KeyTable& keys, int32_t& screenState,
                    const DrawAssets& assets, int32_t padPlace) {
    beginTablePage(keys, screenState, assets);
    printText(assets, 250, assets.windowHeight - 20, 0, "%s", view.title.c_str());
    const char* state = stateText(view);
    if (view.state != WorldTableReady || view.rows.empty()) {
        printText(assets, 10, tableRowY(assets, 0), 0, "%s", state);
    } else {
        for (size_t i = 0; i < view.rows.size(); ++i) {
            const WorldTableRow& row = view.rows[i];
            const int32_t place = static_cast<int32_t>(i);
            if (place == padPlace) glColor3f(1, 1, 0);
            printText(assets, 10, tableRowY(assets, place), 0, "%d)%s   %lld%s", row.place,
                      row.name.c_str(), static_cast<long long>(row.score),
                      row.mine ? " (you)" : "");
            if (place == padPlace) glColor3f(0, 1, 0);
        }
    }
    if (!view.note.empty()) {
        printText(assets, 10, tableRowY(assets, 12), 0, "%s", view.note.c_str());
    }
    endOverlay();
}
