// Name entry: typing, Shift, Backspace, the frame's scan order, and Return.
#include <gtest/gtest.h>

#include <string>

#include "files/high_scores.h"
#include "game/input_layer.h"
#include "game/screen_state.h"
#include "screens/name_entry.h"
#include "unit/scratch_dir.h"

namespace {

class NameEntryTest : public ScratchDirTest {
protected:
    // One frame: the given keys go down, the screen runs, and they go up again
    // with a second frame so the next press is fresh.
    int frame(std::initializer_list<int32_t> syms) {
        for (int32_t sym : syms) keys.down[sym] = 1;
        int entered = nameEntryInput(entry, keys, table, score, screen);
        for (int32_t sym : syms) keys.down[sym] = 0;
        if (!entered) nameEntryInput(entry, keys, table, score, screen);
        return entered;
    }
    void type(const std::string& letters) {
        for (char c : letters) frame({static_cast<int32_t>(c)});
    }
    std::string name() const { return entry.nameBuffer; }

    NameInput entry;
    KeyTable keys;
    HighScoreTable table;
    int32_t score = 120;
    int32_t screen = NameEntry;
};

TEST_F(NameEntryTest, TypingKeepsTwelveCharactersUntilBackspace) {
    type("abcdefghijklm");
    EXPECT_EQ(name(), "abcdefghijkl");
    EXPECT_EQ(entry.nameLength, 12);
    frame({KeyBackspace});
    type("z");
    EXPECT_EQ(name(), "abcdefghijkz");
}

TEST_F(NameEntryTest, ShiftMakesCapitalsButLeavesDigits) {
    struct {
        const char* what;
        int32_t shift;
        int32_t key;
        const char* typed;
    } cases[] = {
        {"a alone", 0, 'a', "a"},
        {"left shift a", KeyLeftShift, 'a', "A"},
        {"right shift z", KeyRightShift, 'z', "Z"},
        {"digit", 0, '7', "7"},
        {"shift digit", KeyLeftShift, '7', "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        entry = NameInput();
        keys = KeyTable();
        if (c.shift) keys.down[c.shift] = 1;
        frame({c.key});
        EXPECT_EQ(name(), c.typed);
    }
}

TEST_F(NameEntryTest, ShiftAndLetterTappedWithinOneFrameMakeACapital) {
    // Shift-j typed faster than a frame: all four events come before the
    // frame looks, and it must still see both presses.
    for (int32_t sym : {int32_t{KeyLeftShift}, int32_t{'j'}}) setKeyDown(keys, sym, true);
    for (int32_t sym : {int32_t{'j'}, int32_t{KeyLeftShift}}) setKeyDown(keys, sym, false);
    nameEntryInput(entry, keys, table, score, screen);
    clearPresses(keys);
    nameEntryInput(entry, keys, table, score, screen);
    EXPECT_EQ(name(), "J");
}

TEST_F(NameEntryTest, BackspaceOnAnEmptyNameDoesNothing) {
    frame({KeyBackspace});
    EXPECT_EQ(entry.nameLength, 0);
    type("ab");
    frame({KeyBackspace});
    EXPECT_EQ(name(), "a");
    frame({KeyBackspace});
    frame({KeyBackspace});
    type("q");
    EXPECT_EQ(name(), "q");
}

TEST_F(NameEntryTest, PressesInOneFrameFollowTheScanOrder) {
    frame({'b', 'a'});
    EXPECT_EQ(name(), "ab");
    frame({'3', 'z', '1'});
    EXPECT_EQ(name(), "abz13");
}

TEST_F(NameEntryTest, HoldingAKeyTypesItOnce) {
    keys.down['k'] = 1;
    for (int i = 0; i < 5; ++i) nameEntryInput(entry, keys, table, score, screen);
    EXPECT_EQ(name(), "k");
}

// Return enters the score, saves the file, empties the name for the next
// visit and ends the frame before Backspace is looked at.
TEST_F(NameEntryTest, ReturnEntersTheScoreAndEndsTheFrame) {
    table.scores[0] = 200;
    type("jo");
    keys.down[KeyBackspace] = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(frame({KeyReturn}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Well done jo, Your score of 120 is number 1 on the High Score list\n");
    EXPECT_EQ(keys.latch[KeyBackspace], 0) << "Backspace is not examined in the Return frame";
    EXPECT_EQ(screen, HighScores);
    EXPECT_EQ(table.scores[1], 120);
    EXPECT_STREQ(table.names[1], "jo");
    EXPECT_EQ(entry.nameLength, 0);
    EXPECT_EQ(std::string(entry.nameBuffer, sizeof entry.nameBuffer), std::string(15, '\0'));
    EXPECT_EQ(readFile("data/HiScores.dat").substr(0, 14), "200\n\n120\njo\n0\n");
}

TEST_F(NameEntryTest, AnEmptyNameIsEntered) {
    testing::internal::CaptureStdout();
    frame({KeyReturn});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Well done , Your score of 120 is number 0 on the High Score list\n");
    EXPECT_EQ(table.scores[0], 120);
    EXPECT_STREQ(table.names[0], "");
}

// The pad spells through the input layer: up steps the letter on, A adds
// it, one frame each. The last character of each range (z, Z, 9) comes out
// as it was chosen.
TEST_F(NameEntryTest, ThePadSpellsTheLastCharacterOfEachRange) {
    InputLayer layer;
    int32_t chosen = 0;  // the pad's letter, as the steps have moved it
    auto padFrame = [&](int32_t button) {
        padButtonEvent(layer, keys, screen, 0, button, true);
        nameEntryInput(entry, keys, table, score, screen);
        clearPresses(keys);
        padButtonEvent(layer, keys, screen, 0, button, false);
        nameEntryInput(entry, keys, table, score, screen);
        clearPresses(keys);
    };
    for (const char wanted : std::string("zZ9a")) {
        while (padLetters[chosen] != wanted) {
            padFrame(PadDpadUp);
            chosen = (chosen + 1) % padLetterCount;
        }
        padFrame(PadA);
    }
    EXPECT_EQ(name(), "zZ9a");
}

}  // namespace
