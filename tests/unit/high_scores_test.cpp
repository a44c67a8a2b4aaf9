// The high score table: where scores enter, insertion, the file and its faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "files/high_scores.h"
#include "unit/full_disk.h"
#include "unit/scratch_dir.h"

namespace {

// A table in descending order: 100, 90, ..., 10.
HighScoreTable tenEntries() {
    HighScoreTable table;
    for (int32_t i = 0; i < 10; ++i) {
        // Entry 0 gets 100 and entry 9 gets 10, with names p0 to p9. The gaps of 10 leave room for
        // a new score between any two neighbours, such as 55 between entries 4 and 5.
        table.scores[i] = 100 - 10 * i;
        snprintf(table.names[i], sizeof table.names[i], "p%d", i);
    }
    return table;
}

// The expected rank is the number of entries whose score is equal or higher, and -1 when all ten
// are. In the full table 55 has 100, 90, 80, 70 and 60 above it, so its rank is 5. An empty table
// counts as ten zeros, which is why 0 does not enter and 1 does.
TEST(HighScoreRank, TiesGoBelowAndTheTenthScoreDoesNotEnter) {
    const HighScoreTable empty;
    HighScoreTable ties = tenEntries();
    // The three assignments leave 100, 90, 70, 70, 60, 50 and so on down to 10. A new 70 then has
    // four entries equal or higher and ranks 4, below both of its equals.
    ties.scores[3] = 70;
    ties.scores[4] = 60;  // entry 3 equals 70, entry 4 is lower
    ties.scores[2] = 70;
    struct {
        const char* what;
        // A reference member set in a braced initializer keeps a temporary alive, so the tables
        // from tenEntries() last as long as the array does.
        const HighScoreTable& table;
        int32_t score;
        int32_t rank;
    } cases[] = {
        {"empty table, score 0", empty, 0, -1},
        {"empty table, negative score", empty, -5, -1},
        {"empty table, score 1", empty, 1, 0},
        {"full table, equal to the tenth", tenEntries(), 10, -1},
        {"full table, below the tenth", tenEntries(), 3, -1},
        {"full table, one above the tenth", tenEntries(), 11, 9},
        {"full table, equal to the ninth", tenEntries(), 20, 9},
        {"full table, equal to the first", tenEntries(), 100, 1},
        {"full table, above the first", tenEntries(), 101, 0},
        {"full table, between", tenEntries(), 55, 5},
        {"two equal entries: below both", ties, 70, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.table.highScoreRank(c.score), c.rank) << c.what;
    }
}

class HighScoreFileTest : public ScratchDirTest {};

// Each case inserts into a fresh table and checks the printed line, the entries in memory and the
// file. The number in the message is the zero-based position, so the best score is reported as
// number 0.
TEST_F(HighScoreFileTest, InsertionMovesLowerEntriesDownAndSaves) {
    struct {
        int32_t score;
        int32_t position;
        const char* message;
    } cases[] = {
        {500, 0, "Well done Ann, Your score of 500 is number 0 on the High Score list\n"},
        {65, 4, "Well done Ann, Your score of 65 is number 4 on the High Score list\n"},
        {15, 9, "Well done Ann, Your score of 15 is number 9 on the High Score list\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        HighScoreTable table = tenEntries();
        const HighScoreTable before = table;
        // The file holds what the game read at start; the last case's file
        // would otherwise be merged in.
        ASSERT_EQ(table.saveHighScores("data/HiScores.dat"), 1);
        // insertHighScore takes the position from its caller, so the rank must agree with the case
        // before the insertion means anything.
        ASSERT_EQ(table.highScoreRank(c.score), c.position);
        testing::internal::CaptureStdout();
        table.insertHighScore(c.score, "Ann", c.position);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        for (int32_t i = 0; i < 10; ++i) {
            // Entries above keep their place, the new one sits at position,
            // those below move down one, and the old tenth is gone.
            int32_t from = i < c.position ? i : i - 1;
            // For 65 at position 4, entry 3 still holds 70, entry 5 takes the 60 from entry 4, and
            // entry 9 takes the 20 from entry 8, which drops the 10. At the position itself the
            // source index is not used.
            if (i == c.position) {
                EXPECT_EQ(table.scores[i], c.score);
                EXPECT_STREQ(table.names[i], "Ann");
            } else {
                EXPECT_EQ(table.scores[i], before.scores[from]) << "entry " << i;
                EXPECT_STREQ(table.names[i], before.names[from]) << "entry " << i;
            }
        }
        // Nothing saves the table between the insertion and this load, so a match shows that
        // insertHighScore wrote the file itself.
        HighScoreTable reread;
        reread.loadHighScores("data/HiScores.dat");
        for (int32_t i = 0; i < 10; ++i) {
            EXPECT_EQ(reread.scores[i], table.scores[i]);
            EXPECT_STREQ(reread.names[i], table.names[i]);
        }
    }
}

TEST_F(HighScoreFileTest, FileHoldsTwentyLinesAndReadsBack) {
    HighScoreTable table = tenEntries();
    // An empty name still takes a line of its own, which is why the expected text ends in two
    // newlines. Without that line a reader would lose step between scores and names.
    snprintf(table.names[9], sizeof table.names[9], "%s", "");
    ASSERT_EQ(table.saveHighScores("data/HiScores.dat"), 1);
    EXPECT_EQ(readFile("data/HiScores.dat"),
              "100\np0\n90\np1\n80\np2\n70\np3\n60\np4\n50\np5\n40\np6\n30\np7\n20\np8\n10\n\n");
    EXPECT_TRUE(temporaryFiles("data").empty());
}

// Each case loads one file and checks a single entry, so a file with several interesting entries
// appears more than once.
TEST_F(HighScoreFileTest, HandWrittenAndDamagedFilesReadSafely) {
    const std::string longName(1000, 'x');
    struct {
        const char* what;
        std::string contents;
        int32_t entry;
        int32_t score;
        const char* name;
    } cases[] = {
        {"last name without newline keeps its last character",
         "1\na\n1\nb\n1\nc\n1\nd\n1\ne\n1\nf\n1\ng\n1\nh\n1\ni\n7\nZed", 9, 7, "Zed"},
        {"a short file: missing scores 0 and names empty", "42\nBo\n41\n", 1, 41, ""},
        {"a short file: entries past the end", "42\nBo\n41\n", 5, 0, ""},
        {"a 1,000-character name is cut at 19 and the lines after stay in step",
         "9\n" + longName + "\n8\nEve\n", 1, 8, "Eve"},
        {"the cut name", "9\n" + longName + "\n8\nEve\n", 0, 9, "xxxxxxxxxxxxxxxxxxx"},
        {"a 1,000-character score line", std::string(1000, '5') + "\nAl\n3\nBo\n", 1, 3, "Bo"},
        {"a score beyond 32 bits is held at the limit", "99999999999\nAl\n", 0, 2147483647, "Al"},
        {"atoi-style scores", "  12abc\nAl\n", 0, 12, "Al"},
        // The font draws 32 to 126; 0x1F would draw the pit's grid in the row.
        {"control and high bytes leave a name", "500\nA\x1f\x07\xe9\x7f" "B\r\n", 0, 500, "AB"},
        {"a name of only such bytes is empty", "500\n\x01\x02\x80\n7\nCy\n", 1, 7, "Cy"},
        {"19 characters are kept after the dropped bytes",
         "1\n" + std::string(30, '\x1f') + std::string(25, 'n') + "\n", 0, 1, "nnnnnnnnnnnnnnnnnnn"},
        {"space and tilde are kept", "1\n ~\n", 0, 1, " ~"},
        // Past 4096 bytes without a newline the reading ends: the rest is missing.
        {"a score line past the line bound", std::string(5000, '5') + "\nAl\n3\nBo\n", 0,
         2147483647, ""},
        {"the entries after it", std::string(5000, '5') + "\nAl\n3\nBo\n", 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("data/HiScores.dat", c.contents);
        HighScoreTable table;
        // Damage is repaired silently: a file that opens prints nothing, however bad its contents.
        // Only a file that cannot be opened is reported.
        testing::internal::CaptureStdout();
        table.loadHighScores("data/HiScores.dat");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(table.scores[c.entry], c.score);
        EXPECT_STREQ(table.names[c.entry], c.name);
    }
}

// A link to an endless device once hung the start for good.
TEST_F(HighScoreFileTest, AnEndlessFileReadsAsAnEmptyTable) {
    ASSERT_EQ(symlink("/dev/zero", "data/HiScores.dat"), 0);
    // Starting from a full table shows that the load clears every entry it finds no text for,
    // rather than leaving the old ones.
    HighScoreTable table = tenEntries();
    table.loadHighScores("data/HiScores.dat");
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(table.scores[i], 0);
        EXPECT_STREQ(table.names[i], "");
    }
}

TEST_F(HighScoreFileTest, AMissingFileIsReportedAndKeepsTheTable) {
    // Unlike a short or damaged file, which resets the entries it lacks, a file that cannot be
    // opened leaves the table as it was.
    HighScoreTable table = tenEntries();
    testing::internal::CaptureStdout();
    table.loadHighScores("data/HiScores.dat");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening High Scores file\n");
    EXPECT_EQ(table.scores[0], 100);
    EXPECT_STREQ(table.names[9], "p9");
}

// Two ways a save fails: a full disk, or the temporary file cannot be created
// (data/ is a plain file, not a directory). Either way the message says so,
// the old file stays whole and the new entry stays in memory.
TEST_F(HighScoreFileTest, AFailedSaveKeepsTheOldFileAndTheTableInMemory) {
    // This two-line file differs from what any save writes, since a save writes all twenty lines.
    // Comparing the text later therefore also catches a rewrite that kept the same entry.
    const std::string old = "77\nOld\n";
    writeFile("data/HiScores.dat", old);
    HighScoreTable table;
    table.loadHighScores("data/HiScores.dat");
    EXPECT_EQ(printedOnFullDisk(8, [&] { table.insertHighScore(80, "New", table.highScoreRank(80)); }),
              "Well done New, Your score of 80 is number 0 on the High Score list\n"
              "Problem closing file\n");
    EXPECT_EQ(readFile("data/HiScores.dat"), old);
    EXPECT_TRUE(temporaryFiles("data").empty());
    // Memory and disk now differ on purpose: the table has 80 above 77, while the file still holds
    // only the 77.
    EXPECT_EQ(table.scores[0], 80);
    EXPECT_EQ(table.scores[1], 77);

    // With data a plain file, no path below it can be opened or created, so the save fails before
    // it writes anything and returns 0 instead of 1.
    ASSERT_EQ(system("rm -r data && echo not a directory > data"), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(table.saveHighScores("data/HiScores.dat"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening High Scores file\n");
    EXPECT_EQ(readFile("data"), "not a directory\n");
    EXPECT_STREQ(table.names[0], "New");
}

// The position -1 is what highScoreRank gives for a score that does not enter, and 10 is the first
// index past the table. Both must be ignored without a message, a change or a save.
TEST_F(HighScoreFileTest, APositionOutsideTheTableChangesNothing) {
    HighScoreTable table = tenEntries();
    const HighScoreTable before = table;
    testing::internal::CaptureStdout();
    table.insertHighScore(5, "Low", -1);
    table.insertHighScore(5, "Low", 10);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Comparing the raw bytes also covers the part of each name after its terminating zero, which
    // a string comparison would pass over.
    EXPECT_EQ(memcmp(&table, &before, sizeof table), 0);
    EXPECT_FALSE(exists("data/HiScores.dat"));
}

}  // namespace
