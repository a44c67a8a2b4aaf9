// The high score screen's world tables: which rows show, what a server's
// names become on the screen, and the keys that turn the tables and choose
// a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/world_table.h"

namespace {

std::vector<WorldTableRow> entries(int32_t count, int32_t minePlace) {
    std::vector<WorldTableRow> rows;
    for (int32_t place = 1; place <= count; ++place) {
        rows.push_back({place, "p" + std::to_string(place), 1000 - place, place == minePlace,
                        std::string(64, 'a')});
    }
    return rows;
}

std::vector<int32_t> placesOf(const std::vector<WorldTableRow>& rows) {
    std::vector<int32_t> places;
    for (const WorldTableRow& row : rows) places.push_back(row.place);
    return places;
}

TEST(WorldTableRows, TheBestTenThenThePlayersOwnBestBelowThem) {
    const std::vector<int32_t> topTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<int32_t> withMine = topTen;
    withMine.push_back(37);
    const struct {
        const char* what;
        int32_t count, mine;
        std::vector<int32_t> places;
    } cases[] = {
        {"no entries", 0, 0, {}},
        {"fewer than ten", 3, 0, {1, 2, 3}},
        {"the player's among the ten", 40, 4, topTen},
        {"the player's below the ten", 40, 37, withMine},
        {"none of the player's", 40, 0, topTen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placesOf(shownWorldRows(entries(c.count, c.mine))), c.places);
    }
    // Two of the player's below the ten: only the better one shows.
    std::vector<WorldTableRow> two = entries(40, 20);
    two[30].mine = true;
    EXPECT_EQ(placesOf(shownWorldRows(two)).back(), 20);
    EXPECT_EQ(shownWorldRows(two).size(), 11u);
}

TEST(WorldTableRows, NamesKeepOnlyWhatTheFontDrawsAndTheTablesLength) {
    const struct {
        std::string name, shown;
    } cases[] = {
        {"Ann", "Ann"},
        {std::string("A\x01\x1b[31mB\n\x7f\xc3\xa9", 11), "A[31mB"},
        {std::string(5000, 'x'), std::string(12, 'x')},
        {"%s%n%d", "%s%n%d"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::vector<WorldTableRow> rows = {{1, c.name, 5, false, ""}};
        EXPECT_EQ(shownWorldRows(rows).at(0).name, c.shown);
    }
}

TEST(WorldTableKeys, TabTurnsTheTablesOnlyWithAServerAndOncePerPress) {
    KeyTable keys;
    int32_t shown = LocalTableShown;
    keys.down[KeyTab] = 1;
    tableCycleInput(keys, shown, false);
    EXPECT_EQ(shown, LocalTableShown) << "no server: the local table stays";

    keys = KeyTable();
    const int32_t order[] = {DailyTableShown, SetupTableShown, LocalTableShown, DailyTableShown};
    for (int32_t next : order) {
        keys.down[KeyTab] = 1;
        tableCycleInput(keys, shown, true);
        tableCycleInput(keys, shown, true);  // held: no second turn
        EXPECT_EQ(shown, next);
        keys.down[KeyTab] = 0;
        tableCycleInput(keys, shown, true);
    }
}

TEST(WorldTableKeys, EachDigitChoosesItsRowAndZeroTheTenth) {
    for (int32_t sym = Key0; sym <= Key9; ++sym) {
        KeyTable keys;
        keys.down[sym] = 1;
        EXPECT_EQ(worldRowInput(keys), sym == Key0 ? 9 : sym - Key0 - 1);
        EXPECT_EQ(worldRowInput(keys), -1) << "held: chosen once";
    }
    KeyTable none;
    EXPECT_EQ(worldRowInput(none), -1);
}

}  // namespace
