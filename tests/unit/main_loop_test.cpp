// The main loop's pieces that need no window: the frame time across the
// counter's wrap, and events into the key table and the quit switch.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/program.h"
#include "app/main_loop.h"

namespace {

TEST(TicksBetween, CountsAcrossTheWrap) {
    const struct {
        uint32_t previous, now, delta;
    } cases[] = {
        {0, 0, 0},
        {1000, 1016, 16},
        {0xFFFFFFF0u, 0x00000010u, 0x20},
        {0xFFFFFFFFu, 0, 1},
        {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ticksBetween(c.previous, c.now), c.delta)
            << c.previous << " -> " << c.now;
    }
}

SDL_Event keyEvent(Uint8 type, int sym) {
    SDL_Event event = {};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(sym);
    return event;
}

// Each test's own program record, without a window.
class EventPass : public ::testing::Test {
protected:
    Program program;
};

TEST_F(EventPass, KeysSetAndClearTheirDownEntry) {
    handleEvent(program, keyEvent(SDL_KEYDOWN, SDLK_LEFT));
    handleEvent(program, keyEvent(SDL_KEYDOWN, SDLK_q));
    EXPECT_EQ(program.keys.down[KeyLeft], 1);
    EXPECT_EQ(program.keys.down['q'], 1);
    handleEvent(program, keyEvent(SDL_KEYUP, SDLK_LEFT));
    EXPECT_EQ(program.keys.down[KeyLeft], 0);
    EXPECT_EQ(program.keys.down['q'], 1);
    EXPECT_EQ(program.keys.latch[KeyLeft], 0) << "only the screens write latches";
}

TEST_F(EventPass, TapWithinOneEventPassFiresOnce) {
    // A press and its release both taken before the frame runs: the frame
    // still sees the press, once.
    handleEvent(program, keyEvent(SDL_KEYDOWN, SDLK_SPACE));
    handleEvent(program, keyEvent(SDL_KEYUP, SDLK_SPACE));
    EXPECT_EQ(program.keys.down[KeySpace], 0);
    EXPECT_TRUE(keyFires(program.keys, KeySpace));
    EXPECT_FALSE(keyFires(program.keys, KeySpace)) << "a second screen in the same frame";
    clearPresses(program.keys);
    EXPECT_FALSE(keyFires(program.keys, KeySpace));
    EXPECT_EQ(program.keys.latch[KeySpace], 0) << "the next frame sees the release";
}

TEST_F(EventPass, SymbolOutsideTheTableIsIgnored) {
    KeyTable before = program.keys;
    // Values an SDLKey can hold beyond SDLK_LAST (larger ones are not
    // SDLKey values at all).
    handleEvent(program, keyEvent(SDL_KEYDOWN, KeyCount));
    handleEvent(program, keyEvent(SDL_KEYDOWN, 400));
    handleEvent(program, keyEvent(SDL_KEYDOWN, 511));
    EXPECT_EQ(memcmp(&before, &program.keys, sizeof program.keys), 0);
}

TEST_F(EventPass, QuitEventRequestsTheEndAndOthersAreIgnored) {
    SDL_Event event = {};
    event.type = SDL_ACTIVEEVENT;
    handleEvent(program, event);
    event.type = SDL_MOUSEBUTTONDOWN;
    handleEvent(program, event);
    EXPECT_EQ(program.quitRequested, 0);
    event.type = SDL_QUIT;
    handleEvent(program, event);
    EXPECT_EQ(program.quitRequested, 1);
}

TEST(KeySymbols, RulesNamesMatchSdl) {
    // The rules name keys without SDL; the numbers must be SDL 1.2's.
    const struct {
        int32_t ours;
        SDLKey sdl;
    } cases[] = {
        {KeyBackspace, SDLK_BACKSPACE}, {KeyReturn, SDLK_RETURN},   {KeyEscape, SDLK_ESCAPE},
        {KeySpace, SDLK_SPACE},         {Key0, SDLK_0},             {Key9, SDLK_9},
        {KeyA, SDLK_a},                 {KeyZ, SDLK_z},             {KeyUp, SDLK_UP},
        {KeyDown, SDLK_DOWN},           {KeyRight, SDLK_RIGHT},     {KeyLeft, SDLK_LEFT},
        {KeyRightShift, SDLK_RSHIFT},   {KeyLeftShift, SDLK_LSHIFT}, {KeyCount, SDLK_LAST},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ours, static_cast<int32_t>(c.sdl));
    }
}

}  // namespace
