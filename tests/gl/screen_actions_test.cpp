// The screens through the program's own frame dispatch: every key a screen
// acts on can be bound in the controls file, and a key bound there acts on
// every screen its action acts on (the table of actions measured against
// what each screen's frame reads); and the pad's choices start afresh on a
// screen shown anew.
#include <set>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/program.h"
#include "app/program_host.h"
#include "files/high_score_replays.h"
#include "files/high_scores.h"
#include "game/actions.h"
#include "game/bindings.h"
#include "game/game_recorder.h"
#include "game/input_layer.h"
#include "game/replay_format.h"
#include "game/screen_state.h"
#include "gl/gl_window.h"
#include "screens/menu.h"
#include "screens/name_entry.h"
#include "screens/replay_watch.h"
#include "unit/replay_fixture.h"
#include "unit/scratch_dir.h"

namespace {

constexpr int32_t KeyF5 = 286;  // bound to each action in turn: no screen reads it

const int32_t screens[] = {Playing, MenuScreen, HighScores, NameEntry, Help, WatchingReplay};

// The program's own frame dispatch on each screen, in a scratch directory:
// name entry saves the table there, and a replay is watched from there.
class ScreenActionsTest : public GLTest, protected ScratchDir {
protected:
    void SetUp() override {
        GLTest::SetUp();
        enterScratchDir();
        savedGame = program.game;
        savedScreen = program.screenState;
        savedTable = program.highScoreTable;
        program.game = &g;
        program.menu.initMenu(g);
        // Beside the table's replays, which a save on name entry tidies.
        writeFile(replayPath, encodeReplay(replayOf(7, 100)));
    }
    void TearDown() override {
        program.game = savedGame;
        program.screenState = savedScreen;
        program.highScoreTable = savedTable;
        program.keys = KeyTable{};
        program.frameDelta = 0;
        leaveScratchDir();
        GLTest::TearDown();
    }

    // The screen as a frame finds it, with nothing held.
    void show(int32_t screen) {
        program.keys = KeyTable{};
        program.frameDelta = 0;
        program.screenState = screen;
        g.restartGame(3, 3, 11, 9, 1);
        g.inProgress = 1;
        program.menu.cursor = MenuWidth;  // Return there changes nothing
        program.helpPage = 2;             // both Left and Right turn it
        program.nameInput = NameInput();
        g.score = 100;  // a score the empty table takes
        if (screen == WatchingReplay) {
            ASSERT_EQ(startWatching(program.replayWatch, replayPath.c_str(), HighScores,
                                    program.screenState),
                      1);
        }
    }

    // The keys the screen's frame reads as keys of the game: held down, a
    // key it reads latches. A key read only while another is not held (the
    // name entry's Backspace, after a Return that ends the frame) is found
    // in a later frame, with the keys found before let go.
    std::set<int32_t> keysRead(int32_t screen) {
        std::set<int32_t> read;
        for (size_t before = ~size_t{0}; before != read.size();) {
            before = read.size();
            show(screen);
            for (int32_t k = 0; k < KeyCount; ++k) program.keys.down[k] = read.count(k) == 0;
            runScreenWork(program);
            for (int32_t k = 0; k < KeyCount; ++k) {
                if (program.keys.latch[k] != 0) read.insert(k);
            }
        }
        if (screen == NameEntry) {  // letters and digits are the name's text there
            for (auto k = read.begin(); k != read.end();) {
                const bool text = (*k >= 'a' && *k <= 'z') || (*k >= '0' && *k <= '9');
                k = text ? read.erase(k) : std::next(k);
            }
        }
        return read;
    }

    // Whether F5, bound to the action in the controls file, gives the
    // screen's frame its key.
    bool boundKeyActs(const Action& action, int32_t screen) {
        InputLayer layer;
        const std::string line = std::string(action.name) + " f5\n";
        EXPECT_TRUE(applyBindings({{line, false}}, layer.map).empty()) << line;
        show(screen);
        keyboardEvent(layer, program.keys, screen, KeyF5, true);
        runScreenWork(program);
        return program.keys.latch[action.key] != 0;
    }

    Program& program = gltest::program();
    ScriptedRandom random{{0}};
    Game g{program.host, random, 3, 3, 11, 9, 1};
    Game* savedGame = nullptr;
    int32_t savedScreen = 0;
    HighScoreTable savedTable;
    const std::string replayPath = "data/watched.cwr";
};

// The table of actions, as each screen takes it: where it says an action
// acts, the screen reads the action's key, and a key bound to the action
// there acts; where a screen reads a key, the table has its action act there.
TEST_F(ScreenActionsTest, EachActionActsOnEveryScreenThatReadsIt) {
    for (const int32_t screen : screens) {
        const InputContext context = contextOfScreen(screen);
        const std::set<int32_t> read = keysRead(screen);
        for (const int32_t key : read) {
            const Action* action = actionOfKey(key);
            ASSERT_NE(action, nullptr) << "screen " << screen << " reads key " << key
                                       << ", which no action binds";
            EXPECT_TRUE(actsOn(key, context))
                << action->name << " is read on screen " << screen << " but cannot be bound there";
            EXPECT_TRUE(boundKeyActs(*action, screen))
                << "\"" << action->name << " f5\" does not act on screen " << screen;
        }
        for (int32_t a = 0; a < actionCount; ++a) {
            const Action& action = actions[a];
            if ((action.screens & contextBit(context)) == 0) continue;
            EXPECT_EQ(read.count(action.key), 1u)
                << action.name << " is said to act on screen " << screen << ", which never reads it";
        }
    }
}

// Coming back from a replay watched from the table, the pad's mark starts at
// the top again, as on any screen shown anew. The replay runs to its end, so
// no press on the way tells the input layer of the screens between.
TEST_F(ScreenActionsTest, ThePadsMarkStartsAtTheTopAfterWatching) {
    const HighScoreReplays savedReplays = program.highScoreReplays;
    program.highScoreReplays.files[2] = HighScoreReplays::writeReplay(replayOf(8, 100));
    ASSERT_FALSE(program.highScoreReplays.files[2].empty());
    program.inputLayer = InputLayer();
    show(HighScores);
    auto padPress = [&](int32_t button) {
        for (const bool down : {true, false}) {
            padButtonEvent(program.inputLayer, program.keys, program.screenState, 0, button, down);
            renderFrame(program);
            clearPresses(program.keys);
        }
    };
    padPress(PadDpadDown);
    padPress(PadDpadDown);
    EXPECT_EQ(shownPadPlace(program.inputLayer), 2);
    padPress(PadA);
    EXPECT_EQ(program.screenState, WatchingReplay);
    program.frameDelta = 3600 * 1000;  // each frame moves the replay on as far as one may
    for (int frame = 0; frame < 1000 && program.screenState == WatchingReplay; ++frame) {
        renderFrame(program);
    }
    EXPECT_EQ(program.screenState, HighScores);
    renderFrame(program);
    EXPECT_EQ(shownPadPlace(program.inputLayer), 0);
    program.highScoreReplays = savedReplays;
    program.inputLayer = InputLayer();
}

}  // namespace
