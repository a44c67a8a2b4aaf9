// A save killed at any moment: a process saves the high score table over and
// over, alternating two tables, and is killed with SIGKILL at a random
// moment, round after round. The file that remains is always one whole table,
// and the next save removes what the killed ones left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "screens/high_scores.h"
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
    // takes; kills are spread over about two of them, so they fall
    // before, inside and between saves.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(shorter.saveHighScores(path), 1);
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start).count() / 4;

    const unsigned seed = static_cast<unsigned>(start.time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, 2 * oneSave + 100);
    const int rounds = 300;
    int changed = 0, leftBehind = 0;
    std::string before = oneTable;
    for (int round = 0; round < rounds; ++round) {
        fflush(stdout);
        pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            for (;;) {
                longer.saveHighScores(path);
                shorter.saveHighScores(path);
            }
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
        const std::string now = readFile(path);
        ASSERT_TRUE(now == oneTable || now == otherTable) << "round " << round << ": " << now;
        ASSERT_LE(temporaryFiles("data").size(), 1u) << "round " << round;
        changed += now != before;
        leftBehind += !temporaryFiles("data").empty();
        before = now;
    }
    printf("%d rounds, %ld us a save: the file changed after %d, a temporary file was left "
           "after %d\n", rounds, static_cast<long>(oneSave), changed, leftBehind);
    ASSERT_EQ(shorter.saveHighScores(path), 1);
    EXPECT_TRUE(temporaryFiles("data").empty());
}

}  // namespace
