// A save killed at any moment: a process saves the high score table over and
// over, alternating two tables, and is killed with SIGKILL at a random
// moment, round after round. The file that remains is always one whole table,
// and the next save removes what the killed ones left. The same for a new
// entry saved with its replay: every replay the table then shows is its own.
#include <gtest/gtest.h>
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "files/high_score_replays.h"
#include "files/high_score_save.h"
#include "files/high_scores.h"
#include "files/replay_file.h"
#include "unit/kill_at_random.h"
#include "unit/replay_fixture.h"
#include "unit/scratch_dir.h"

namespace {

HighScoreTable tableOf(const char* name, int32_t best) {
    HighScoreTable table;
    for (int32_t i = 0; i < 10; ++i) {
        table.scores[i] = best - i;
        snprintf(table.names[i], sizeof table.names[i], "%s%d", name, i);
    }
    return table;
}

class KillDuringSave : public ScratchDirTest {};

TEST_F(KillDuringSave, WhatRemainsIsAlwaysTheWholeOldOrTheWholeNewFile) {
    const char* path = "data/HiScores.dat";
    // Different lengths, so a torn or half-written file could not pass for either.
    HighScoreTable shorter = tableOf("a", 10);
    HighScoreTable longer = tableOf("Somebody_Longer", 2000000000);
    const std::string oneTable = shorter.fileText(), otherTable = longer.fileText();
    // A save (a write, two syncs and a rename) takes as long as this disk
    // takes: timed here first, then by each round. The kill falls after
    // zero, one or two whole saves, within the time of the next.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(shorter.saveHighScores(path), 1);
    long oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - start).count() / 4;

    const unsigned seed = static_cast<unsigned>(start.time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int rounds = 300;
    int changed = 0, leftBehind = 0;
    std::string before = oneTable;
    for (int round = 0; round < rounds; ++round) {
        bool longerNext = true;
        const int savesFirst = std::uniform_int_distribution<int>(0, 2)(random);
        killAtRandom(random, savesFirst, oneSave, [] {}, [&] {
            (longerNext ? longer : shorter).saveHighScores(path);
            longerNext = !longerNext;
        });
        ASSERT_FALSE(HasFatalFailure());
        const std::string now = readFile(path);
        ASSERT_TRUE(now == oneTable || now == otherTable) << "round " << round << ": " << now;
        ASSERT_LE(temporaryFiles("data").size(), 1u) << "round " << round;
        changed += now != before;
        leftBehind += !temporaryFiles("data").empty();
        before = now;
    }
    printf("%d rounds, %ld us the last save: the file changed after %d, a temporary file was "
           "left after %d\n", rounds, oneSave, changed, leftBehind);
    ASSERT_EQ(shorter.saveHighScores(path), 1);
    EXPECT_TRUE(temporaryFiles("data").empty());
}

// Each entry is "e<n>" with the replay whose seed is n, so a replay shown
// under another entry is seen at once.
void enterNumbered(HighScoreTable& table, HighScoreReplays& replays, uint32_t n) {
    const int32_t score = static_cast<int32_t>((n * 7919u) % 1000u) + 1;
    const int32_t place = table.highScoreRank(score);
    if (place < 0) return;
    char name[20];
    snprintf(name, sizeof name, "e%u", n);
    Replay replay = replayOf(n, score);
    enterHighScore(table, replays, score, name, &replay);
}

// What the program would show after the kill: the entries with a replay
// each get their own.
void checkLinks(int round) {
    HighScoreTable table;
    table.loadHighScores("data/HiScores.dat");
    HighScoreReplays replays;
    replays.loadIndex(table);
    for (int32_t place = 0; place < 10; ++place) {
        const std::string path = replays.pathOf(place);
        if (path.empty()) continue;
        Replay replay;
        ASSERT_EQ(loadReplay(path.c_str(), replay).problem, ReplayFine)
            << "round " << round << ", place " << place;
        char name[20];
        snprintf(name, sizeof name, "e%u", replay.seed);
        ASSERT_STREQ(table.names[place], name) << "round " << round << ", place " << place;
        ASSERT_EQ(table.scores[place], replay.score) << "round " << round;
    }
}

TEST_F(KillDuringSave, ANewEntryAndItsReplayNeverShowAReplayUnderAnotherEntry) {
    const unsigned seed = static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int rounds = 150;
    uint32_t next = 1;
    int withReplays = 0;
    long oneEntry = 1000;
    for (int round = 0; round < rounds; ++round) {
        // The saver's table and replays, as a game would have them; each
        // round's entries are numbered past the last round's.
        HighScoreTable saving;
        HighScoreReplays savingReplays;
        uint32_t n = next;
        next += 1000;
        killAtRandom(random, 1, oneEntry,
                     [&] {
                         saving.loadHighScores("data/HiScores.dat");
                         savingReplays.loadIndex(saving);
                     },
                     [&] { enterNumbered(saving, savingReplays, n++); });
        ASSERT_FALSE(HasFatalFailure());
        checkLinks(round);
        if (HasFatalFailure()) return;
        HighScoreTable table;
        table.loadHighScores("data/HiScores.dat");
        HighScoreReplays replays;
        replays.loadIndex(table);
        for (int32_t place = 0; place < 10; ++place) withReplays += !replays.pathOf(place).empty();
    }
    printf("%d rounds: %d entries showed a replay, each its own\n", rounds, withReplays);
    EXPECT_GT(withReplays, 0);
    // The next whole save removes what the killed ones left: a replay for
    // each entry that shows one, and nothing else.
    HighScoreTable table;
    table.loadHighScores("data/HiScores.dat");
    HighScoreReplays replays;
    replays.loadIndex(table);
    table.scores[9] = 0;  // room for one more
    enterNumbered(table, replays, 999);
    checkLinks(rounds);
    int shown = 0;
    for (int32_t place = 0; place < 10; ++place) shown += !replays.pathOf(place).empty();
    DIR* dir = opendir("data/replays");
    ASSERT_NE(dir, nullptr);
    int onDisk = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        onDisk += name.size() == 20 && name.compare(16, 4, ".cwr") == 0;
    }
    closedir(dir);
    EXPECT_EQ(onDisk, shown);
}

}  // namespace
