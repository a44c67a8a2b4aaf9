// The command line: only an exact "--nofullscreen" selects windowed mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_main.h"
#include "app/program.h"

namespace {

TEST(Arguments, OnlyTheExactOptionSelectsWindowedMode) {
    const struct {
        const char* name;
        std::vector<std::string> args;  // after the program name
        // The message is expected once per matching argument, so giving the option twice prints
        // two lines.
        const char* printed;
        int32_t fullscreen;
    } cases[] = {
        {"none", {}, "", 1},
        {"the option", {"--nofullscreen"}, "No fullscreen\n", 0},
        {"twice", {"--nofullscreen", "--nofullscreen"}, "No fullscreen\nNo fullscreen\n", 0},
        {"among others", {"-x", "--nofullscreen", "file"}, "No fullscreen\n", 0},
        {"prefix only", {"--nofull"}, "", 1},
        {"longer", {"--nofullscreenx"}, "", 1},
        {"capitals", {"--NOFULLSCREEN"}, "", 1},
        {"single dash", {"-nofullscreen"}, "", 1},
        {"empty", {""}, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds writable copies, since argv takes char* and not const char*. It must be complete
        // before the pointers are taken: growing it later could move the strings and leave argv
        // dangling.
        std::vector<std::string> storage = {"cubewell"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& arg : storage) argv.push_back(arg.data());
        // As in main, argv ends with a null pointer that argc does not count.
        argv.push_back(nullptr);

        // A new Program for each case keeps an earlier 0 in fullscreen from reaching the cases
        // that expect 1.
        Program program;
        testing::internal::CaptureStdout();
        applyArguments(program, static_cast<int>(storage.size()), argv.data());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(program.fullscreen, c.fullscreen);
    }
}

}  // namespace
