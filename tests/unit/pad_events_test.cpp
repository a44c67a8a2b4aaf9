// The event pass with game controllers: SDL 1.2's joystick events go through
// the input layer into the key table, and the rules for choosing the
// controllers' layout and for searching for a pad.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "app/gamepad_watch.h"
#include "app/program.h"
#include "app/main_loop.h"
#include "game/screen_state.h"
#include "platform/gamepads.h"

namespace {

class PadEventPass : public ::testing::Test {
protected:
    Program program;  // each test's own, on the menu
    // Nothing held, between the cases of one test.
    void reset() {
        program.keys = KeyTable();
        program.inputLayer = InputLayer();
    }
    static SDL_Event button(Uint8 type, int pad, int b) {
        SDL_Event event = {};
        event.type = type;
        event.jbutton.type = type;
        event.jbutton.which = static_cast<Uint8>(pad);
        event.jbutton.button = static_cast<Uint8>(b);
        event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        return event;
    }
    static SDL_Event axis(int pad, int a, int value) {
        SDL_Event event = {};
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.type = SDL_JOYAXISMOTION;
        event.jaxis.which = static_cast<Uint8>(pad);
        event.jaxis.axis = static_cast<Uint8>(a);
        event.jaxis.value = static_cast<Sint16>(value);
        return event;
    }
};

TEST_F(PadEventPass, ButtonsAndAxesPressTheKeysOfTheScreenShown) {
    program.screenState = Playing;
    handleEvent(program, button(SDL_JOYBUTTONDOWN, 1, PadLB));
    handleEvent(program, axis(0, 0, -30000));
    handleEvent(program, axis(3, 5, 30000));
    EXPECT_EQ(program.keys.down[KeyW], 1);
    EXPECT_EQ(program.keys.down[KeyLeft], 1);
    EXPECT_EQ(program.keys.down[KeyD], 1);
    handleEvent(program, button(SDL_JOYBUTTONUP, 1, PadLB));
    handleEvent(program, axis(0, 0, 0));
    handleEvent(program, axis(3, 5, 0));
    EXPECT_EQ(program.keys.down[KeyW], 0);
    EXPECT_EQ(program.keys.down[KeyLeft], 0);
    EXPECT_EQ(program.keys.down[KeyD], 0);
    EXPECT_TRUE(keyFires(program.keys, KeyW)) << "a press and release within one pass still fires";
}

TEST_F(PadEventPass, TheSameButtonMeansWhatTheScreenSays) {
    const struct {
        int32_t screen;
        int32_t key;
    } cases[] = {{Playing, KeySpace}, {MenuScreen, KeyReturn}, {Help, KeySpace}, {NameEntry, 'a'},
                 {HighScores, '1'}};
    for (const auto& c : cases) {
        reset();
        program.screenState = c.screen;
        handleEvent(program, button(SDL_JOYBUTTONDOWN, 0, PadA));
        EXPECT_EQ(program.keys.down[c.key], 1) << "screen " << c.screen;
    }
}

// The pads as a test sets them, read by the pads' part of the event pass in
// place of SDL's: which are open, and each one's buttons and axes.
struct FakePads {
    static bool open[MaxPads];
    static bool buttons[MaxPads][PadButtonCount];
    static int32_t axes[MaxPads][PadAxisCount];
    static void reset() {
        for (int32_t pad = 0; pad < MaxPads; ++pad) {
            open[pad] = false;
            for (bool& b : buttons[pad]) b = false;
            for (int32_t& a : axes[pad]) a = 0;
        }
    }
    static bool isOpen(int32_t pad) { return open[pad]; }
    static bool button(int32_t pad, int32_t b) { return buttons[pad][b]; }
    static int32_t axis(int32_t pad, int32_t a) { return axes[pad][a]; }
    static PadReadings readings() { return {isOpen, button, axis}; }
};
bool FakePads::open[MaxPads];
bool FakePads::buttons[MaxPads][PadButtonCount];
int32_t FakePads::axes[MaxPads][PadAxisCount];

class PadPolling : public ::testing::Test {
protected:
    void SetUp() override { FakePads::reset(); }
    void poll(int32_t screen) { pollGamepads(layer, keys, screen, FakePads::readings()); }
    InputLayer layer;
    KeyTable keys;
};

// Every button index, the last one too, is read down and up again, each
// pad that is open whatever its index: pad 0 may fail to open while pad 1
// opens.
TEST_F(PadPolling, EveryButtonOfEveryOpenPadIsRead) {
    for (const int32_t pad : {0, 1, MaxPads - 1}) {
        FakePads::reset();
        FakePads::open[pad] = true;
        for (int32_t b = 0; b < PadButtonCount; ++b) {
            FakePads::buttons[pad][b] = true;
            poll(Playing);
            EXPECT_TRUE(padInputHeld(layer, pad, b)) << "pad " << pad << " button " << b;
            FakePads::buttons[pad][b] = false;
            poll(Playing);
            EXPECT_FALSE(padInputHeld(layer, pad, b)) << "released: pad " << pad << " button " << b;
        }
    }
    FakePads::reset();
    FakePads::buttons[2][PadA] = true;  // a pad that is not open reads as nothing
    poll(Playing);
    EXPECT_FALSE(padInputHeld(layer, 2, PadA));
}

// A stick or trigger is passed on at every frame, back at the centre too:
// that is what lets go of the key it held.
TEST_F(PadPolling, AStickBackAtTheCentreLetsGo) {
    FakePads::open[1] = true;
    const struct {
        int32_t axis, value;
        int32_t key;  // held in play while the axis is pushed
    } cases[] = {
        {0, -30000, KeyLeft}, {0, 30000, KeyRight}, {1, -30000, KeyUp}, {1, 30000, KeyDown},
        {4, 30000, KeyE}, {5, 30000, KeyD},
    };
    for (const auto& c : cases) {
        FakePads::axes[1][c.axis] = c.value;
        poll(Playing);
        EXPECT_EQ(keys.down[c.key], 1) << "axis " << c.axis << " at " << c.value;
        FakePads::axes[1][c.axis] = 0;
        poll(Playing);
        EXPECT_EQ(keys.down[c.key], 0) << "axis " << c.axis << " back at 0";
    }
}

TEST(GameControllers, TheLayoutIsAskedForUnlessThePlayerChose) {
    EXPECT_STREQ(gameControllersFor(nullptr), "1");
    EXPECT_EQ(gameControllersFor("0"), nullptr);
    EXPECT_EQ(gameControllersFor(""), nullptr);

    const char* before = getenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    const std::string saved = before ? before : "";
    const bool wasSet = before != nullptr;
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    askForGameControllers();
    EXPECT_STREQ(getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"), "1");
    setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "0", 1);
    askForGameControllers();
    EXPECT_STREQ(getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"), "0");
    if (wasSet) {
        setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", saved.c_str(), 1);
    } else {
        unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    }
}

TEST(PadSearch, OnlyTheMenuWithNoPadOpenSearchesAndNotEveryFrame) {
    const struct {
        int32_t open, screen;
        uint32_t now, last;
        bool due;
    } cases[] = {
        {0, MenuScreen, 5000, 4000, true},
        {0, MenuScreen, 5000, 4001, false},
        {0, MenuScreen, 0x00000100u, 0xFFFFFF00u, false},  // across the counter's wrap
        {0, MenuScreen, 0x00000400u, 0xFFFFFF00u, true},
        {1, MenuScreen, 9000, 0, false},
        {0, Playing, 9000, 0, false},
        {0, HighScores, 9000, 0, false},
        {0, NameEntry, 9000, 0, false},
        {0, Help, 9000, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(padSearchDue(c.open, c.screen, c.now, c.last), c.due)
            << c.open << " open, screen " << c.screen << ", " << c.now << " after " << c.last;
    }
}

}  // namespace
