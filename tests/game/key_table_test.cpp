// The edge-triggered key convention every screen shares.
#include <gtest/gtest.h>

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

TEST(KeyFires, PressAndReleaseBetweenFramesIsUnseen) {
    KeyTable keys;
    // The event pass takes the key-down and the key-up before the frame runs.
    keys.down[KeyReturn] = 1;
    keys.down[KeyReturn] = 0;
    EXPECT_FALSE(keyFires(keys, KeyReturn));
    EXPECT_EQ(keys.latch[KeyReturn], 0);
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
