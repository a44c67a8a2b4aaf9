// Replay files on disk: read within their bound, and anything but a regular
// file refused before a byte is read, so nothing can make the reading wait.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "files/replay_file.h"
#include "game/replay_format.h"
#include "unit/replay_fixture.h"
#include "unit/scratch_dir.h"

namespace {

class ReplayFileTest : public ScratchDirTest {};

// What loadReplay said of a file, read in a child process: a reading that
// waits (a FIFO's open waits for a writer) then fails the test at its own
// deadline instead of hanging the suite.
struct ChildReading {
    bool returned = false;
    int problem = -1;
    std::string what;
    bool noSteps = false;
};

ChildReading loadInChild(const char* path) {
    constexpr int deadlineMs = 30000;  // the reading takes microseconds
    ChildReading result;
    int out[2];
    if (pipe(out) != 0) return result;
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        Replay read = replayOf(1, 1);
        const ReplayReading reading = loadReplay(path, read);
        const std::string report = std::to_string(reading.problem) + " " +
                                   (read.steps.empty() ? "1" : "0") + " " + reading.what;
        (void)!write(out[1], report.data(), report.size());
        _exit(0);
    }
    close(out[1]);
    std::string report;
    pollfd readable{out[0], POLLIN, 0};
    while (poll(&readable, 1, deadlineMs) == 1) {
        char chunk[256];
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got <= 0) {
            result.returned = true;
            break;
        }
        report.append(chunk, static_cast<size_t>(got));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(out[0]);
    const size_t first = report.find(' '), second = report.find(' ', first + 1);
    if (!result.returned || second == std::string::npos) {
        result.returned = false;
        return result;
    }
    result.problem = std::stoi(report.substr(0, first));
    result.noSteps = report.compare(first + 1, second - first - 1, "1") == 0;
    result.what = report.substr(second + 1);
    return result;
}

TEST_F(ReplayFileTest, AReplayFileLoadsBack) {
    writeFile("data/game.cwr", encodeReplay(replayOf(77, 123)));
    Replay read;
    const ReplayReading reading = loadReplay("data/game.cwr", read);
    ASSERT_EQ(reading.problem, ReplayFine) << reading.what;
    EXPECT_EQ(read.seed, 77u);
    EXPECT_EQ(read.score, 123);
    EXPECT_EQ(read.steps.size(), 2u);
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
        const ChildReading reading = loadInChild(c.path);
        ASSERT_TRUE(reading.returned) << c.path << ": the reading did not return within its deadline";
        EXPECT_EQ(reading.problem, ReplayUnreadable) << c.path;
        EXPECT_NE(reading.what.find(c.words), std::string::npos) << c.path << ": " << reading.what;
        EXPECT_TRUE(reading.noSteps) << c.path;
    }
}

}  // namespace
