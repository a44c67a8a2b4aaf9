// Replay files on disk: read within their bound, and anything but a regular
// file refused before a byte is read, so nothing can make the reading wait.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "game/replay_format.h"
#include "screens/replay_file.h"
#include "unit/scratch_dir.h"

namespace {

class ReplayFileTest : public ScratchDirTest {};

Replay aReplay() {
    Replay r;
    r.width = 4;
    r.height = 5;
    r.depth = 9;
    r.level = 2;
    r.blockSet = 2;
    r.seed = 77;
    r.score = 123;
    ReplayStep resume;
    resume.kind = ReplayResume;
    ReplayStep frames;
    frames.keys = 3;
    frames.fallTime = 400;
    r.steps = {resume, frames};
    return r;
}

TEST_F(ReplayFileTest, ASavedReplayLoadsBack) {
    ASSERT_EQ(saveReplay("data/game.cwr", aReplay()), 1);
    Replay read;
    const ReplayReading reading = loadReplay("data/game.cwr", read);
    ASSERT_EQ(reading.problem, ReplayFine) << reading.what;
    EXPECT_EQ(read.seed, 77u);
    EXPECT_EQ(read.steps.size(), 2u);
    EXPECT_TRUE(temporaryFiles("data").empty());
}

TEST_F(ReplayFileTest, WhatIsNoReplayFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo("data/fifo.cwr", 0600), 0);  // no writer: an open would wait for one
    ASSERT_EQ(mkdir("data/dir.cwr", 0700), 0);
    // One byte past the bound, as a sparse file.
    writeFile("data/big.cwr", "");
    ASSERT_EQ(truncate("data/big.cwr", static_cast<off_t>(MaxReplayBytes + 1)), 0);
    ASSERT_EQ(symlink("/dev/zero", "data/zero.cwr"), 0);
    const struct {
        const char* path;
        const char* words;
    } cases[] = {
        {"data/missing.cwr", "cannot open it"},  {"data/fifo.cwr", "not a regular file"},
        {"data/dir.cwr", "not a regular file"},  {"data/zero.cwr", "not a regular file"},
        {"data/big.cwr", "larger than any replay"},
    };
    for (const auto& c : cases) {
        Replay read = aReplay();
        const ReplayReading reading = loadReplay(c.path, read);
        EXPECT_EQ(reading.problem, ReplayUnreadable) << c.path;
        EXPECT_NE(reading.what.find(c.words), std::string::npos) << c.path << ": " << reading.what;
        EXPECT_TRUE(read.steps.empty()) << c.path;
    }
}

}  // namespace
