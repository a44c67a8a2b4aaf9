// Replays kept with the high score entries: each entry finds its own replay,
// never another's, whatever index a kill or a full disk left beside the
// table; the replays of entries that leave the table are removed.
#include <gtest/gtest.h>
#include <dirent.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "files/high_score_replays.h"
#include "files/high_score_save.h"
#include "files/high_scores.h"
#include "files/replay_file.h"
#include "unit/full_disk.h"
#include "unit/replay_fixture.h"
#include "unit/scratch_dir.h"

namespace {

std::vector<std::string> replayFiles() {
    std::vector<std::string> names;
    DIR* dir = opendir("data/replays");
    while (dir != nullptr) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr) break;
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cwr") == 0) names.push_back(name);
    }
    if (dir != nullptr) closedir(dir);
    return names;
}

// The program's way of entering a score: the table first, then its replay.
void enter(HighScoreTable& table, HighScoreReplays& replays, int32_t score, const char* name,
           uint32_t id) {
    const Replay replay = replayOf(id, score);
    enterHighScore(table, replays, score, name, &replay);
}

uint32_t idAt(const HighScoreReplays& replays, int32_t place) {
    Replay r;
    EXPECT_EQ(loadReplay(replays.pathOf(place).c_str(), r).problem, ReplayFine) << place;
    return r.seed;
}

class HighScoreReplaysTest : public ScratchDirTest {};

TEST_F(HighScoreReplaysTest, EntriesKeepTheirReplaysAsTheTableChanges) {
    HighScoreTable table;
    HighScoreReplays replays;
    for (int32_t n = 1; n <= 12; ++n) enter(table, replays, n * 10, "p", static_cast<uint32_t>(n));
    // 120 .. 30 are in the table; 20 and 10 left it, and so did their replays.
    EXPECT_EQ(replayFiles().size(), 10u);
    HighScoreTable reread;
    reread.loadHighScores("data/HiScores.dat");
    HighScoreReplays linked;
    linked.loadIndex(reread);
    for (int32_t place = 0; place < 10; ++place) {
        EXPECT_EQ(idAt(linked, place), static_cast<uint32_t>(12 - place)) << "place " << place;
    }
}

TEST_F(HighScoreReplaysTest, AnEntryWithoutAReplayShowsNone) {
    HighScoreTable table;
    table.scores[0] = 500;
    snprintf(table.names[0], sizeof table.names[0], "old");
    table.saveHighScores("data/HiScores.dat");
    HighScoreReplays replays;
    replays.loadIndex(table);  // no index at all: an old table
    for (int32_t place = 0; place < 10; ++place) EXPECT_EQ(replays.pathOf(place), "");
    enter(table, replays, 400, "new", 7);
    EXPECT_EQ(replays.pathOf(0), "");
    EXPECT_EQ(idAt(replays, 1), 7u);
}

// A replay is removed only once an index that no longer names it is
// written: when the index cannot be written, the one on disk may still name
// the replays of the table on disk, and every one of them stays.
TEST_F(HighScoreReplaysTest, NoReplayIsRemovedWhenTheIndexCannotBeWritten) {
    const struct {
        const char* what;
        std::function<void(const std::function<void()>&)> around;  // runs the save
        bool indexStays;  // the old table and index are still on disk
    } cases[] = {
        {"a full disk", [](const std::function<void()>& save) { printedOnFullDisk(1, save); },
         true},
        {"the index replaced by a directory",
         [](const std::function<void()>& save) {
             ASSERT_EQ(system("rm data/replays/index && mkdir data/replays/index"), 0);
             save();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system("rm -rf data/*"), 0);
        HighScoreTable table;
        HighScoreReplays replays;
        for (int32_t n = 1; n <= 10; ++n) enter(table, replays, n * 10, "p", static_cast<uint32_t>(n));
        const std::vector<std::string> before = replayFiles();
        ASSERT_EQ(before.size(), 10u);
        // 200 pushes 10 out of the table the save means to write.
        c.around([&] { enter(table, replays, 200, "top", 20); });
        for (const std::string& name : before) {
            EXPECT_EQ(access(("data/replays/" + name).c_str(), F_OK), 0) << name << " was removed";
        }
        if (!c.indexStays) continue;
        // As a game starting now sees it: each entry with its own replay.
        HighScoreTable reread;
        reread.loadHighScores("data/HiScores.dat");
        HighScoreReplays linked;
        linked.loadIndex(reread);
        for (int32_t place = 0; place < 10; ++place) {
            EXPECT_EQ(idAt(linked, place), static_cast<uint32_t>(10 - place)) << "place " << place;
        }
    }
}

TEST(HighScoreIndex, EqualEntriesAndStaleIndexesLinkNoReplayToAnotherEntry) {
    HighScoreTable table;  // bob 500 twice: the older one stands above
    const char* names[] = {"amy", "bob", "bob", "cy"};
    const int32_t scores[] = {900, 500, 500, 100};
    for (int32_t i = 0; i < 4; ++i) {
        table.scores[i] = scores[i];
        snprintf(table.names[i], sizeof table.names[i], "%s", names[i]);
    }
    const std::string a = "00000000000000a1.cwr", b1 = "00000000000000b1.cwr",
                      b2 = "00000000000000b2.cwr", c = "00000000000000c1.cwr";
    const struct {
        const char* what;
        std::string index;
        std::vector<std::string> files;  // places 0..3
    } cases[] = {
        {"in step with the table",
         "900 " + a + " amy\n500 " + b1 + " bob\n500 " + b2 + " bob\n100 " + c + " cy\n",
         {a, b1, b2, c}},
        // The older bob had none: the line "-" keeps the newer one's below.
        {"the older equal entry without one",
         "900 " + a + " amy\n500 - bob\n500 " + b2 + " bob\n100 " + c + " cy\n",
         {a, "", b2, c}},
        // The index of the table before the second bob 500 went in.
        {"an index older than the table",
         "900 " + a + " amy\n500 " + b1 + " bob\n100 " + c + " cy\n0 - \n",
         {a, b1, "", c}},
        // An index written for a table with a new best score the kill kept
        // out of HiScores.dat.
        {"an index newer than the table",
         "950 00000000000000d1.cwr dan\n900 " + a + " amy\n500 " + b1 + " bob\n500 " + b2 +
             " bob\n",
         {a, b1, b2, ""}},
        {"damaged lines",
         "900 ../../etc/passwd amy\n500 " + b1 + "\n500x " + b2 + " bob\n100 " + c + " cy",
         {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        std::string files[10];
        linkIndex(c.index, table, files);
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(files[i], c.files[i]) << c.what << ", place " << i;
    }
}

TEST(HighScoreIndex, EqualScoresUnderTwoNamesEachFindTheirOwn) {
    HighScoreTable table;  // bob, then dan, with the same score
    const char* names[] = {"bob", "dan"};
    for (int32_t i = 0; i < 2; ++i) {
        table.scores[i] = 500;
        snprintf(table.names[i], sizeof table.names[i], "%s", names[i]);
    }
    const std::string b = "00000000000000b1.cwr", d = "00000000000000d1.cwr",
                      e = "00000000000000e1.cwr";
    const struct {
        const char* what;
        std::string index;
        std::vector<std::string> files;  // places 0 and 1
    } cases[] = {
        {"in step with the table", "500 " + b + " bob\n500 " + d + " dan\n", {b, d}},
        {"the lines in another order", "500 " + d + " dan\n500 " + b + " bob\n", {b, d}},
        // Written before bob's entry went in: bob has no line, and dan's
        // replay is not his.
        {"no line for the first", "500 " + d + " dan\n", {"", d}},
        // A line of an entry the table does not have (a table put back from
        // a copy, or one whose save a kill prevented).
        {"a line of a third name first",
         "500 " + e + " eve\n500 " + b + " bob\n500 " + d + " dan\n", {b, d}},
    };
    for (const auto& c : cases) {
        std::string files[10];
        linkIndex(c.index, table, files);
        for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(files[i], c.files[i]) << c.what << ", place " << i;
    }
}

}  // namespace
