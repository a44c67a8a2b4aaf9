// The input layer: every physical input into presses and releases of the key
// table, the pad's default layout on each screen, the stick's dead zone, the
// pad's letter and place choices, and pads that go away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/input_layer.h"
#include "game/screen_state.h"

namespace {

// The keys of the table that are down, in symbol order.
std::vector<int32_t> keysDown(const KeyTable& keys) {
    std::vector<int32_t> down;
    for (int32_t k = 0; k < KeyCount; ++k) {
        if (keys.down[k] != 0) down.push_back(k);
    }
    return down;
}

struct Layer {
    InputLayer layer;
    KeyTable keys;
    void button(int32_t screen, int32_t b, bool down, int32_t pad = 0) {
        padButtonEvent(layer, keys, screen, pad, b, down);
    }
    void axis(int32_t screen, int32_t a, int32_t value, int32_t pad = 0) {
        padAxisEvent(layer, keys, screen, pad, a, value);
    }
    void key(int32_t screen, int32_t sym, bool down) {
        keyboardEvent(layer, keys, screen, sym, down);
    }
};

TEST(InputLayerKeyboard, EveryKeyOnEveryScreenIsItselfWithoutAControlsFile) {
    for (int32_t screen = Playing; screen <= WatchingReplay; ++screen) {
        Layer t;
        for (int32_t sym = 0; sym < KeyCount; ++sym) {
            t.key(screen, sym, true);
            ASSERT_EQ(t.keys.down[sym], 1) << "screen " << screen << " key " << sym;
            ASSERT_EQ(t.keys.pressed[sym], 1) << "screen " << screen << " key " << sym;
            t.key(screen, sym, false);
            ASSERT_EQ(keysDown(t.keys), std::vector<int32_t>{}) << "screen " << screen << " key " << sym;
        }
    }
}

TEST(InputLayerKeyboard, SymbolsOutsideTheTableAreDropped) {
    Layer t;
    for (int32_t sym : {-1, int32_t{KeyCount}, 400, 511}) t.key(Playing, sym, true);
    EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{});
}

// Each row: a pad input pressed on a screen, and the keys it holds down.
struct PadCase {
    int32_t screen;
    int32_t input;
    std::vector<int32_t> keys;
};

void pressInput(Layer& t, int32_t screen, int32_t input, bool down) {
    switch (input) {
    case PadStickUp: t.axis(screen, 1, down ? -32768 : 0); break;
    case PadStickDown: t.axis(screen, 1, down ? 32767 : 0); break;
    case PadStickLeft: t.axis(screen, 0, down ? -32768 : 0); break;
    case PadStickRight: t.axis(screen, 0, down ? 32767 : 0); break;
    case PadLT: t.axis(screen, 4, down ? 32767 : 0); break;
    case PadRT: t.axis(screen, 5, down ? 32767 : 0); break;
    default: t.button(screen, input, down); break;
    }
}

TEST(InputLayerPad, DefaultLayoutOnEachScreen) {
    const PadCase cases[] = {
        // Play: D-pad and stick move, six turns in pairs, A drops, Back
        // throws the piece away, Start is Escape.
        {Playing, PadDpadUp, {KeyUp}}, {Playing, PadStickUp, {KeyUp}},
        {Playing, PadDpadDown, {KeyDown}}, {Playing, PadStickDown, {KeyDown}},
        {Playing, PadDpadLeft, {KeyLeft}}, {Playing, PadStickLeft, {KeyLeft}},
        {Playing, PadDpadRight, {KeyRight}}, {Playing, PadStickRight, {KeyRight}},
        {Playing, PadY, {KeyQ}}, {Playing, PadX, {KeyA}},
        {Playing, PadLB, {KeyW}}, {Playing, PadRB, {KeyS}},
        {Playing, PadLT, {KeyE}}, {Playing, PadRT, {KeyD}},
        {Playing, PadA, {KeySpace}}, {Playing, PadBack, {KeyN}},
        {Playing, PadStart, {KeyEscape}}, {Playing, PadB, {}}, {Playing, PadGuide, {}},
        // Menu: move and change, A chooses, B or Start goes back.
        {MenuScreen, PadDpadUp, {KeyUp}}, {MenuScreen, PadStickDown, {KeyDown}},
        {MenuScreen, PadDpadLeft, {KeyLeft}}, {MenuScreen, PadStickRight, {KeyRight}},
        {MenuScreen, PadA, {KeyReturn}}, {MenuScreen, PadB, {KeyEscape}},
        {MenuScreen, PadStart, {KeyEscape}}, {MenuScreen, PadY, {}},
        // Table: A watches the first place until another is chosen, B back,
        // Y the next table.
        {HighScores, PadA, {'1'}}, {HighScores, PadB, {KeyEscape}}, {HighScores, PadY, {KeyTab}},
        {HighScores, PadDpadUp, {}}, {HighScores, PadStart, {}},
        // Name entry: A and right add the letter, B and left remove, Start enters.
        {NameEntry, PadA, {'a'}}, {NameEntry, PadDpadRight, {'a'}},
        {NameEntry, PadStickRight, {'a'}}, {NameEntry, PadB, {KeyBackspace}},
        {NameEntry, PadDpadLeft, {KeyBackspace}}, {NameEntry, PadStart, {KeyReturn}},
        {NameEntry, PadDpadUp, {}},
        // Help: left and right turn pages, A or B back.
        {Help, PadDpadLeft, {KeyLeft}}, {Help, PadStickRight, {KeyRight}},
        {Help, PadA, {KeySpace}}, {Help, PadB, {KeySpace}}, {Help, PadDpadUp, {}},
        // Watching a replay: B or Start goes back.
        {WatchingReplay, PadB, {KeyEscape}}, {WatchingReplay, PadStart, {KeyEscape}},
        {WatchingReplay, PadA, {}},
    };
    for (const PadCase& c : cases) {
        Layer t;
        pressInput(t, c.screen, c.input, true);
        EXPECT_EQ(keysDown(t.keys), c.keys) << "screen " << c.screen << " input " << c.input;
        pressInput(t, c.screen, c.input, false);
        EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{})
            << "released: screen " << c.screen << " input " << c.input;
    }
}

TEST(InputLayerPad, ReleaseLetsGoOfWhatThePressHeldWhateverTheScreenIsThen) {
    Layer t;
    t.button(MenuScreen, PadA, true);  // Return: starts a game
    EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{KeyReturn});
    t.button(Playing, PadA, false);    // released in play, where A drops
    EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{});
    EXPECT_EQ(t.keys.pressed[KeySpace], 0) << "the release pressed nothing";
}

TEST(InputLayerPad, AKeyStaysDownWhileAnyInputHoldsIt) {
    Layer t;
    t.key(Playing, KeyUp, true);
    t.button(Playing, PadDpadUp, true, 2);
    t.axis(Playing, 1, -30000, 5);
    t.key(Playing, KeyUp, false);
    t.button(Playing, PadDpadUp, false, 2);
    EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{KeyUp}) << "the stick of pad 5 still holds it";
    t.axis(Playing, 1, 0, 5);
    EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{});
}

TEST(InputLayerPad, AnyOfSeveralPadsPlays) {
    for (int32_t pad = 0; pad < MaxPads; ++pad) {
        Layer t;
        t.button(Playing, PadLB, true, pad);
        EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{KeyW}) << "pad " << pad;
    }
    Layer t;
    t.button(Playing, PadLB, true, MaxPads);
    t.button(Playing, PadButtonCount, true, 0);
    t.axis(Playing, PadAxisCount, 32767, 0);
    EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{}) << "no pad or input beyond the tables";
}

// The stick: a press past the dead zone, a release back within it, nothing
// in between; the left/right and up/down halves are separate inputs.
TEST(InputLayerPad, StickDeadZoneIsAPressAndARelease) {
    const struct {
        std::vector<int32_t> values;  // axis 0 (left stick x) in order
        std::vector<int32_t> keys;    // down afterwards
        int32_t presses;              // fresh presses of Right seen
    } cases[] = {
        {{PressZone}, {}, 0},                                        // on the edge: not past it
        {{PressZone + 1}, {KeyRight}, 1},
        {{20000, 25000, 32767, 20000}, {KeyRight}, 1},                // a held stick acts once
        {{20000, ReleaseZone + 1}, {KeyRight}, 1},                    // not yet back
        {{20000, ReleaseZone}, {}, 1},
        {{20000, 0, 20000}, {KeyRight}, 2},
        {{20000, 15000, 20000}, {KeyRight}, 1},                       // the gap: no chatter
        {{20000, -20000}, {KeyLeft}, 1},                              // straight across
        {{-32768, 0}, {}, 0},
    };
    for (const auto& c : cases) {
        Layer t;
        int32_t presses = 0;
        for (int32_t v : c.values) {
            const int32_t before = t.keys.down[KeyRight];
            t.axis(Playing, 0, v);
            if (before == 0 && t.keys.down[KeyRight] == 1) ++presses;
        }
        EXPECT_EQ(keysDown(t.keys), c.keys) << ::testing::PrintToString(c.values);
        EXPECT_EQ(presses, c.presses) << ::testing::PrintToString(c.values);
    }
}

TEST(InputLayerPad, TriggersPullOneWayOnly) {
    Layer t;
    t.axis(Playing, 4, -32768);  // a trigger that rests at the bottom of its range
    EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{});
    t.axis(Playing, 5, 32767);
    EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{KeyD});
}

TEST(InputLayerPad, APadGoneReleasesEverythingItHeld) {
    Layer t;
    t.key(Playing, KeyQ, true);
    t.button(Playing, PadY, true, 1);  // q as well
    t.button(Playing, PadA, true, 1);
    t.axis(Playing, 0, -30000, 1);
    t.axis(Playing, 5, 30000, 1);
    t.button(Playing, PadRB, true, 0);
    releasePad(t.layer, t.keys, 1);
    EXPECT_EQ(keysDown(t.keys), (std::vector<int32_t>{KeyQ, KeyS}))
        << "the keyboard's q and pad 0's RB stay";
    // The stick pushed again after a pad came back is a fresh press.
    t.axis(Playing, 0, -30000, 1);
    EXPECT_EQ(t.keys.down[KeyLeft], 1);
}

TEST(InputLayerPad, ATapBetweenTwoFramesStillFiresOnce) {
    Layer t;
    t.button(Playing, PadA, true);
    t.button(Playing, PadA, false);
    EXPECT_TRUE(keyFires(t.keys, KeySpace));
    clearPresses(t.keys);
    EXPECT_FALSE(keyFires(t.keys, KeySpace));
}

// Frames as the main loop runs them: inputs, then the screen's one keyFires
// per key, then the presses cleared. A key held by several inputs at once
// fires once, whichever of them comes or goes while another still holds it.
TEST(InputLayerPad, ASecondInputHoldingAHeldKeyDoesNotFireItAgain) {
    enum Step { ArrowDown, ArrowUp, StickDown, StickUp, DpadDown, DpadUp };
    const struct {
        const char* name;
        std::vector<Step> steps;  // one frame after each
        std::vector<int32_t> fires;  // the frames in which Up fired
    } cases[] = {
        {"the arrow, then the stick", {ArrowDown, StickDown, ArrowUp, StickUp}, {0}},
        {"the stick, then the arrow", {StickDown, ArrowDown, StickUp, ArrowUp}, {0}},
        {"the stick tipped twice while the arrow is held",
         {ArrowDown, StickDown, StickUp, StickDown, StickUp, ArrowUp}, {0}},
        {"three inputs, let go in another order",
         {DpadDown, ArrowDown, StickDown, DpadUp, ArrowUp, StickUp}, {0}},
        {"let go of all, then pressed again", {ArrowDown, StickDown, ArrowUp, StickUp, StickDown},
         {0, 4}},
    };
    for (const auto& c : cases) {
        Layer t;
        std::vector<int32_t> fires;
        for (size_t frame = 0; frame < c.steps.size(); ++frame) {
            switch (c.steps[frame]) {
            case ArrowDown: t.key(Playing, KeyUp, true); break;
            case ArrowUp: t.key(Playing, KeyUp, false); break;
            case StickDown: t.axis(Playing, 1, -30000, 1); break;
            case StickUp: t.axis(Playing, 1, 0, 1); break;
            case DpadDown: t.button(Playing, PadDpadUp, true, 0); break;
            case DpadUp: t.button(Playing, PadDpadUp, false, 0); break;
            }
            if (keyFires(t.keys, KeyUp)) fires.push_back(static_cast<int32_t>(frame));
            clearPresses(t.keys);
        }
        EXPECT_EQ(fires, c.fires) << c.name;
    }
}

TEST(InputLayerPad, ASecondPressWithoutAReleaseIsIgnored) {
    Layer t;
    t.button(NameEntry, PadDpadUp, true);
    t.button(NameEntry, PadDpadUp, true);
    EXPECT_EQ(t.layer.letter, 1) << "one step per press";
}

// Spelling: up and down cycle the letter, with wrap; a capital is its key
// with Shift held; digits are their own keys.
TEST(InputLayerName, UpAndDownCycleTheLetterThatAddGives) {
    const struct {
        int32_t ups, downs;
        std::vector<int32_t> keys;
        char shown;
    } cases[] = {
        {0, 0, {'a'}, 'a'},
        {2, 0, {'c'}, 'c'},
        {25, 0, {'z'}, 'z'},
        {26, 0, {'a', KeyLeftShift}, 'A'},
        {51, 0, {'z', KeyLeftShift}, 'Z'},  // the last of each range as well
        {61, 0, {'9'}, '9'},
        {52, 0, {'0'}, '0'},
        {0, 1, {'9'}, '9'},            // down from a wraps to the last character
        {62, 0, {'a'}, 'a'},           // and up all the way round comes back
        {3, 1, {'c'}, 'c'},
    };
    for (const auto& c : cases) {
        Layer t;
        for (int32_t i = 0; i < c.ups; ++i) {
            t.axis(NameEntry, 1, -30000);
            t.axis(NameEntry, 1, 0);
        }
        for (int32_t i = 0; i < c.downs; ++i) {
            t.button(NameEntry, PadDpadDown, true);
            t.button(NameEntry, PadDpadDown, false);
        }
        EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{}) << "choosing types nothing";
        t.button(NameEntry, PadA, true);
        EXPECT_EQ(keysDown(t.keys), c.keys) << c.ups << " up, " << c.downs << " down";
        EXPECT_EQ(shownPadLetter(t.layer), c.shown) << c.ups << " up, " << c.downs << " down";
        t.button(NameEntry, PadA, false);
        EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{});
    }
}

TEST(InputLayerName, TheLetterShowsOnlyWhileThePadIsInUse) {
    Layer t;
    screenShown(t.layer, NameEntry);
    EXPECT_EQ(shownPadLetter(t.layer), 0) << "no pad used yet";
    t.button(NameEntry, PadDpadUp, true);
    EXPECT_EQ(shownPadLetter(t.layer), 'b');
    t.key(NameEntry, 'x', true);
    EXPECT_EQ(shownPadLetter(t.layer), 0) << "the keyboard took over";
    t.key(NameEntry, 'x', false);
    t.button(NameEntry, PadDpadUp, false);
    EXPECT_EQ(shownPadLetter(t.layer), 0) << "a release is no use of the pad";
    t.button(NameEntry, PadB, true);
    EXPECT_EQ(shownPadLetter(t.layer), 'b') << "the letter chosen is kept";
}

// The letter and the table place start afresh on a screen shown anew: after
// the table, and after watching a replay from the table.
TEST(InputLayerChoices, ANewScreenStartsTheChoicesAfresh) {
    const struct {
        int32_t screen, input;     // where a choice is made, and the input making it
        int32_t away;              // the screen shown between
        int32_t letter, place;     // the choice made
    } cases[] = {
        {NameEntry, PadDpadUp, HighScores, 1, 0},
        {HighScores, PadDpadDown, WatchingReplay, 0, 1},
        {HighScores, PadDpadDown, MenuScreen, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << ", away to " << c.away);
        Layer t;
        screenShown(t.layer, c.screen);
        t.button(c.screen, c.input, true);
        t.button(c.screen, c.input, false);
        screenShown(t.layer, c.screen);
        EXPECT_EQ(t.layer.letter, c.letter) << "the same screen keeps the choice";
        EXPECT_EQ(t.layer.place, c.place) << "the same screen keeps the choice";
        screenShown(t.layer, c.away);
        screenShown(t.layer, c.screen);
        EXPECT_EQ(t.layer.letter, 0);
        EXPECT_EQ(t.layer.place, 0);
        EXPECT_EQ(shownPadPlace(t.layer), 0) << "the mark is back at the top";
    }
}

TEST(InputLayerTable, UpAndDownChooseThePlaceThatAWatches) {
    const struct {
        int32_t downs, ups;
        int32_t digit;
    } cases[] = {
        {0, 0, '1'}, {3, 0, '4'}, {8, 0, '9'}, {9, 0, '0'}, {15, 0, '0'},
        {0, 4, '1'}, {5, 2, '4'},
    };
    for (const auto& c : cases) {
        Layer t;
        for (int32_t i = 0; i < c.downs; ++i) {
            t.button(HighScores, PadDpadDown, true);
            t.button(HighScores, PadDpadDown, false);
        }
        for (int32_t i = 0; i < c.ups; ++i) {
            t.axis(HighScores, 1, -30000);
            t.axis(HighScores, 1, 0);
        }
        t.button(HighScores, PadA, true);
        EXPECT_EQ(shownPadPlace(t.layer), c.digit == '0' ? 9 : c.digit - '1');
        EXPECT_EQ(keysDown(t.keys), std::vector<int32_t>{c.digit}) << c.downs << " down, " << c.ups << " up";
    }
    Layer t;
    EXPECT_EQ(shownPadPlace(t.layer), -1) << "no mark before the pad is used";
}

}  // namespace
