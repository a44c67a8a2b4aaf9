// The settings file: what is written, what is read back, and what a damaged
// or hand-edited file does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "game/game.h"
#include "game/game_recorder.h"
#include "screens/menu.h"
#include "unit/full_disk.h"
#include "unit/scratch_dir.h"

namespace {

// Runs the settings file through a Menu and a Game in a scratch directory, both ways: saved and
// read back, and read from contents written by hand. The file holds one number a line, and its
// values end up in two places: the sizes, level and block set in the menu, the sound and guide
// switches in the game. initMenu does the reading, so a test puts the file in place before calling
// it. The failure cases check that an unsuccessful save leaves the earlier file as it was.
class SettingsFileTest : public ScratchDirTest {
protected:
    // Members are built in the order of their declaration, so host and random must stay above
    // game, whose constructor is handed both.
    SettingsFileTest() : random(ScriptedRandom::allShapes()), game(host, random, 3, 3, 11, 9, Flat) {}
    // The values a menu holds after reading the file, in file order.
    std::string loaded(const std::string& contents) {
        writeFile("data/settings.dat", contents);
        menu.initMenu(game);
        return std::to_string(menu.height) + " " + std::to_string(menu.width) + " " +
               std::to_string(menu.depth) + " " + std::to_string(menu.level) + " " +
               std::to_string(menu.blockSet) + " " + std::to_string(game.soundOn) + " " +
               std::to_string(game.guideOn);
    }

    RecordingHost host;
    ScriptedRandom random;
    Game game;
    Menu menu;
};

TEST_F(SettingsFileTest, WrittenValuesReadBackTheSame) {
    menu.initMenu(game);
    menu.height = 7;
    menu.width = 3;
    menu.depth = 18;
    menu.level = 0;
    menu.blockSet = Complex;
    game.soundOn = 0;
    game.guideOn = 1;
    ASSERT_EQ(menu.saveSettings("settings.dat", game), 1);
    // The lines are height, width, depth, level, block set, sound and guide; the 3 in fifth place
    // is Complex.
    EXPECT_EQ(readFile("data/settings.dat"), "7\n3\n18\n0\n3\n0\n1\n");
    EXPECT_TRUE(temporaryFiles("data").empty());

    Menu again;
    again.initMenu(game);
    EXPECT_EQ(again.height, 7);
    EXPECT_EQ(again.width, 3);
    EXPECT_EQ(again.depth, 18);
    EXPECT_EQ(again.level, 0);
    EXPECT_EQ(again.blockSet, Complex);
    EXPECT_EQ(game.soundOn, 0);
    EXPECT_EQ(game.guideOn, 1);
}

TEST_F(SettingsFileTest, NoFileKeepsTheDefaults) {
    EXPECT_EQ(menu.loadSettings("settings.dat", game), 0);
    menu.initMenu(game);
    EXPECT_EQ(menu.width, 4);
    EXPECT_EQ(menu.depth, 11);
    EXPECT_EQ(game.soundOn, 1);
    EXPECT_EQ(game.guideOn, 1);
}

// The limits show in the row of 9, 1, 99, -4 and 0, which comes back as 7, 3, 18, 0 and 1. A line
// without a number counts as 0 and is then brought into the same limits, so the blank third line
// gives depth 6, not the default 11. A missing line, in contrast, keeps its default.
TEST_F(SettingsFileTest, DamagedFilesReadSafely) {
    const std::string longLine(1000, '7');
    struct {
        const char* what;
        std::string contents;
        const char* values;  // height width depth level set sound guide
    } cases[] = {
        {"an empty file keeps the defaults", "", "4 4 11 3 1 1 1"},
        {"a well-formed file", "5\n6\n12\n4\n2\n0\n1\n", "5 6 12 4 2 0 1"},
        {"missing lines keep their defaults", "5\n6\n", "5 6 11 3 1 1 1"},
        {"a last line without newline", "5\n6\n12\n4\n2\n1\n0", "5 6 12 4 2 1 0"},
        {"values beyond the limits are brought into them", "9\n1\n99\n-4\n0\n1\n1\n",
         "7 3 18 0 1 1 1"},
        {"a switch read as 5 is stored as on", "4\n4\n11\n3\n1\n5\n-2\n", "4 4 11 3 1 1 1"},
        {"atoi-style numbers: blanks, signs, trailing junk, CR", "  5x\n+6\r\n12 layers\n4\r\n2\n0\n1\n",
         "5 6 12 4 2 0 1"},
        {"a line without a number reads as 0", "abc\n5\n\n4\n2\n1\n1\n", "3 5 6 4 2 1 1"},
        {"a 1,000-character line is one line", longLine + "\n5\n12\n4\n2\n0\n0\n", "7 5 12 4 2 0 0"},
        {"a number beyond 32 bits is held at the limit", "99999999999999999999\n-99999999999999999999\n12\n4\n2\n0\n0\n",
         "7 3 12 4 2 0 0"},
        {"binary junk", std::string("\x01\xff\x00\x35\n\x80\x80\n", 8), "3 3 11 3 1 1 1"},
        // Past 4096 bytes without a newline the reading ends: the rest is missing.
        {"a line past the line bound ends the reading", "5\n" + std::string(5000, '6') + "\n12\n4\n2\n0\n0\n",
         "5 7 11 3 1 1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu is new for each case but the game is carried over. The well-formed file leaves
        // sound at 0, and the next case, which has no sound line, still expects 1, so initMenu has
        // to put the switches back to their defaults too.
        menu = Menu();
        EXPECT_EQ(loaded(c.contents), c.values);
    }
}

// A link to an endless device once hung the start for good. Its first line
// reads as 0 (the smallest height); every other value keeps its default.
TEST_F(SettingsFileTest, AnEndlessFileReadsAsOneEmptyLine) {
    for (const char* device : {"/dev/zero", "/dev/full"}) {
        SCOPED_TRACE(device);
        // symlink fails if the name exists, so the link of the round before has to go first. In
        // the first round there is nothing to remove, and that failure is ignored.
        remove("data/settings.dat");
        ASSERT_EQ(symlink(device, "data/settings.dat"), 0);
        menu = Menu();
        menu.initMenu(game);
        EXPECT_EQ(menu.height, 3);
        EXPECT_EQ(menu.width, 4);
        EXPECT_EQ(menu.depth, 11);
        EXPECT_EQ(game.soundOn, 1);
    }
}

TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    writeFile("data/settings.dat", "5\n6\n12\n4\n2\n0\n1\n");
    menu.initMenu(game);
    // Width 7 differs from the 6 in the file, so a save that did replace the file would show in
    // the comparison below.
    menu.width = 7;
    // Starts at neither result of a save, so the 0 checked below must come from saveSettings
    // itself.
    int saved = -1;
    EXPECT_EQ(printedOnFullDisk(8, [&] { saved = menu.saveSettings("settings.dat", game); }),
              "Error saving settings file\n");
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(readFile("data/settings.dat"), "5\n6\n12\n4\n2\n0\n1\n");
    EXPECT_TRUE(temporaryFiles("data").empty());
}

}  // namespace
