// Whole-file replacement: what it does with links and with what is not a
// regular file, and which temporary files of earlier saves it removes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "unit/scratch_dir.h"

namespace {

// The number of a process that has ended.
pid_t deadProcess() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

std::string temporaryName(const std::string& target, pid_t pid, int n) {
    return target + "." + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

class AtomicFileTest : public ScratchDirTest {};

TEST_F(AtomicFileTest, LeftoversOfEarlierSavesOfTheSameFileAreRemoved) {
    const pid_t dead = deadProcess();
    struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"settings.dat.tmp", true},  // the one name earlier versions used
        {temporaryName("settings.dat", dead, 0), true},
        {temporaryName("settings.dat", getpid(), 7), true},  // no save of ours is under way
        {temporaryName("settings.dat", getppid(), 0), false},  // a save still running elsewhere
        {temporaryName("HiScores.dat", dead, 0), false},       // another file's
        {temporaryName("settings.dat", dead, 0) + ".bak", false},
        {"settings.dat.notes.tmp", false},
        {"settings.dat." + std::to_string(dead) + "x-1.tmp", false},
        {"settings.dat.0-1.tmp", false},
    };
    for (const auto& c : cases) writeFile("data/" + c.name, "half a save");
    ASSERT_EQ(writeFileAtomically("data/settings.dat", "4\n"), AtomicWriteDone);
    EXPECT_EQ(readFile("data/settings.dat"), "4\n");
    for (const auto& c : cases) {
        EXPECT_EQ(exists("data/" + c.name), !c.removed) << c.name;
    }
}

TEST_F(AtomicFileTest, ASaveThroughLinksReplacesTheFileTheyLeadToAndKeepsThem) {
    ASSERT_EQ(system("mkdir shared"), 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string here = cwd;
    struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, where it leads
        const char* target;
        bool targetExists;
    } cases[] = {
        {"a relative link", {{"data/t.dat", "../shared/t.dat"}}, "shared/t.dat", true},
        {"an absolute link", {{"data/t.dat", here + "/shared/t.dat"}}, "shared/t.dat", true},
        {"a link to a link", {{"data/t.dat", "u.dat"}, {"data/u.dat", "../shared/t.dat"}}, "shared/t.dat", true},
        {"a link to a file not yet made", {{"data/t.dat", "../shared/t.dat"}}, "shared/t.dat", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system("rm -f data/* shared/*"), 0);
        if (c.targetExists) writeFile(c.target, "old\n");
        for (const auto& link : c.links) ASSERT_EQ(symlink(link.second.c_str(), link.first.c_str()), 0);
        ASSERT_EQ(writeFileAtomically("data/t.dat", "new\n"), AtomicWriteDone);
        EXPECT_EQ(readFile(c.target), "new\n");
        for (const auto& link : c.links) {
            char to[256] = {};
            ASSERT_GT(readlink(link.first.c_str(), to, sizeof to - 1), 0);
            EXPECT_EQ(to, link.second);
        }
        EXPECT_TRUE(temporaryFiles("data").empty());
        EXPECT_TRUE(temporaryFiles("shared").empty());
    }
}

// Renaming over any of these would destroy it; the save is refused as one
// whose temporary file cannot be made, and nothing is written.
TEST_F(AtomicFileTest, WhatIsNoRegularFileIsNeverReplaced) {
    ASSERT_EQ(symlink("/dev/full", "data/device.dat"), 0);
    ASSERT_EQ(symlink("loop2.dat", "data/loop1.dat"), 0);
    ASSERT_EQ(symlink("loop1.dat", "data/loop2.dat"), 0);
    ASSERT_EQ(system("mkdir data/folder.dat"), 0);
    for (const char* name : {"data/device.dat", "data/loop1.dat", "data/folder.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(writeFileAtomically(name, "new\n"), AtomicWriteOpenFailed);
    }
    char to[64] = {};
    ASSERT_GT(readlink("data/device.dat", to, sizeof to - 1), 0);
    EXPECT_STREQ(to, "/dev/full");
    struct stat status;
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    struct stat folder;
    ASSERT_EQ(lstat("data/folder.dat", &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_TRUE(temporaryFiles("data").empty());
}

}  // namespace
