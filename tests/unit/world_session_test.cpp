// The world table's part of the frame on a program record of the test's own,
// without a window or a server: the menu's pit of the day, from the link's
// answer to the game it starts, with the day's seed handed to that game alone.
#include <gtest/gtest.h>

#include <memory>

#include "app/program.h"
#include "app/world_play.h"

namespace {

WorldPit dayPit() {
    WorldPit pit;
    pit.date = "2026-12-18";
    pit.width = 5;
    pit.height = 4;
    pit.depth = 12;
    pit.level = 3;
    pit.blockSet = 2;
    pit.seed = 777;
    return pit;
}

// A program on the menu over the start-up game, as loadResources leaves it,
// its generator seeded as gameMain seeds it from the clock.
struct MenuProgram {
    explicit MenuProgram(uint32_t clock) {
        program.random.reseed(clock);
        program.game = game.get();
        program.menu.initMenu(*program.game);
        program.screenState = MenuScreen;
    }
    Program program;
    std::unique_ptr<Game> game =
        std::make_unique<Game>(program.host, program.random, 3, 3, 11, 9, 1);
};

// The day's line chosen and its pit asked for.
struct DayAsked : MenuProgram {
    DayAsked() : MenuProgram(4242) {
        program.menu.cursor = MenuDaily;
        program.world.dailyAsked = true;
    }
};

TEST(WorldSession, TheLinksAnswerToTheDaysPit) {
    const struct {
        const char* name;
        WorldState state;
        int32_t cursor;
        int32_t screenAfter;
        bool stillAsked, offline, started;
    } cases[] = {
        {"the pit came", WorldState::Ready, MenuDaily, Playing, false, false, true},
        {"still loading", WorldState::Loading, MenuDaily, MenuScreen, true, false, false},
        {"no server answered", WorldState::Offline, MenuDaily, MenuScreen, false, true, false},
        {"no server set", WorldState::Off, MenuDaily, MenuScreen, false, true, false},
        {"the player moved on", WorldState::Ready, MenuWidth, MenuScreen, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DayAsked asked;
        Program& program = asked.program;
        program.menu.cursor = c.cursor;
        dailyAnswered(program, c.state, c.state == WorldState::Ready ? dayPit() : WorldPit{});
        EXPECT_EQ(program.screenState, c.screenAfter);
        EXPECT_EQ(program.world.dailyAsked, c.stillAsked);
        EXPECT_EQ(program.world.dailyOffline, c.offline);
        EXPECT_EQ(program.world.dailyPlayed, c.started);
        EXPECT_EQ(program.game->width() == 5 && program.game->depth() == 12, c.started);
    }
}

TEST(WorldSession, TheDaysGameTakesTheDaysSeedAndTheNextGameTheProgramsOwn) {
    // The seed the program's own next game would take, with no game of the
    // day: the day's game sets it aside, and the game after the day's goes
    // on from it, as though the pit of the day had never been dealt.
    MenuProgram alone(4242);
    startNewGame(*alone.game, 3, 3, 11, 9, 1);
    const uint32_t ownSeed = alone.program.replayRecorder.replay().seed;
    SeededRandom ownSequence(ownSeed);
    const uint32_t afterTheDay = static_cast<uint32_t>(ownSequence.next());

    DayAsked asked;
    Program& program = asked.program;
    dailyAnswered(program, WorldState::Ready, dayPit());
    EXPECT_EQ(program.replayRecorder.replay().seed, 777u);
    EXPECT_EQ(program.game->width(), 5);
    EXPECT_EQ(program.game->level, 3);

    program.screenState = MenuScreen;
    startNewGame(*program.game, 3, 3, 11, 9, 1);
    EXPECT_EQ(program.replayRecorder.replay().seed, afterTheDay);
}

}  // namespace
