// The edge-triggered key convention every screen shares.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/key_table.h"

namespace {

TEST(KeyFires, FiresOncePerPressHoweverLongHeld) {
    KeyTable keys;
    keys.down[KeyLeft] = 1;
    EXPECT_TRUE(keyFires(keys, KeyLeft));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(keyFires(keys, KeyLeft)) << "held frame " << i;
    }
    keys.down[KeyLeft] = 0;
    EXPECT_FALSE(keyFires(keys, KeyLeft));
    EXPECT_EQ(keys.latch[KeyLeft], 0);
    keys.down[KeyLeft] = 1;
    EXPECT_TRUE(keyFires(keys, KeyLeft)) << "a fresh press fires again";
}

TEST(KeyFires, LatchIsSharedBetweenScreens) {
    // Escape fires on the play screen and opens the menu; the menu tests the
    // same key and must not fire while it is still held.
    KeyTable keys;
    keys.down[KeyEscape] = 1;
    EXPECT_TRUE(keyFires(keys, KeyEscape));   // play screen
    EXPECT_FALSE(keyFires(keys, KeyEscape));  // menu, key still held
    keys.down[KeyEscape] = 0;
    EXPECT_FALSE(keyFires(keys, KeyEscape));  // menu sees the release
    keys.down[KeyEscape] = 1;
    EXPECT_TRUE(keyFires(keys, KeyEscape));   // menu, fresh press
}

TEST(KeyFires, LatchStaysUntilATestSeesTheRelease) {
    // Released while no screen tests the key: the latch stays set, the first
    // test that sees the key up only clears it, and the next press fires.
    KeyTable keys;
    keys.down[KeySpace] = 1;
    EXPECT_TRUE(keyFires(keys, KeySpace));
    keys.down[KeySpace] = 0;  // frames of a screen that ignores Space
    EXPECT_EQ(keys.latch[KeySpace], 1);
    EXPECT_FALSE(keyFires(keys, KeySpace));
    EXPECT_EQ(keys.latch[KeySpace], 0);
    keys.down[KeySpace] = 1;
    EXPECT_TRUE(keyFires(keys, KeySpace));
}

// One frame's key events, then what the frame's test of the key gives, for
// the frames that follow (clearPresses between them, as the loop does).
struct TapCase {
    const char* name;
    std::vector<bool> events;  // true: key-down, false: key-up
    std::vector<bool> fires;   // one entry per frame
};

TEST(KeyFires, PressesBetweenFramesAreNeverLost) {
    const TapCase cases[] = {
        {"tap shorter than a frame", {true, false}, {true, false, false}},
        {"press held across frames", {true}, {true, false, false}},
        {"two taps in one frame fire once", {true, false, true, false}, {true, false}},
        {"release alone", {false}, {false, false}},
        {"no events", {}, {false}},
    };
    for (const TapCase& c : cases) {
        KeyTable keys;
        for (bool down : c.events) {
            setKeyDown(keys, KeyReturn, down);
        }
        for (size_t frame = 0; frame < c.fires.size(); ++frame) {
            EXPECT_EQ(keyFires(keys, KeyReturn), c.fires[frame])
                << c.name << ", frame " << frame;
            clearPresses(keys);
        }
        EXPECT_EQ(keys.latch[KeyReturn], keys.down[KeyReturn]) << c.name;
    }
}

TEST(KeyFires, TapAfterTheLatchClearedFiresAgain) {
    KeyTable keys;
    setKeyDown(keys, KeyLeft, true);
    setKeyDown(keys, KeyLeft, false);
    EXPECT_TRUE(keyFires(keys, KeyLeft));
    clearPresses(keys);
    EXPECT_FALSE(keyFires(keys, KeyLeft));  // the release seen: latch cleared
    clearPresses(keys);
    setKeyDown(keys, KeyLeft, true);
    setKeyDown(keys, KeyLeft, false);
    EXPECT_TRUE(keyFires(keys, KeyLeft)) << "each tap moves once";
}

TEST(KeyHeld, TapCountsAsHeldForItsFrameOnly) {
    KeyTable keys;
    setKeyDown(keys, KeyLeftShift, true);
    setKeyDown(keys, KeyLeftShift, false);
    EXPECT_TRUE(keyHeld(keys, KeyLeftShift));
    clearPresses(keys);
    EXPECT_FALSE(keyHeld(keys, KeyLeftShift));
}

TEST(SetKeyDown, SymbolsOutsideTheTableAreDropped) {
    KeyTable keys;
    setKeyDown(keys, -1, true);
    setKeyDown(keys, KeyCount, true);
    KeyTable blank;
    EXPECT_EQ(memcmp(&keys, &blank, sizeof keys), 0);
}

TEST(KeyFires, KeysAreIndependent) {
    KeyTable keys;
    keys.down[KeyUp] = 1;
    keys.down[KeyDown] = 1;
    EXPECT_TRUE(keyFires(keys, KeyUp));
    EXPECT_TRUE(keyFires(keys, KeyDown)) << "Up's latch must not hold Down";
    EXPECT_EQ(keys.latch[KeyRight], 0);
}

}  // namespace
