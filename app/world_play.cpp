// The world table in the program's frame, between the screens and the world
// link. Nothing here waits for the network: each frame looks at the link's
// states and goes on.
#include "app/world_play.h"

#include <vector>

#include "app/program.h"
#include "world_link/world_link.h"
#include "files/high_score_replays.h"
#include "files/high_scores.h"
#include "world/world_replies.h"
#include "game/game.h"
#include "game/replay_format.h"
#include "game/replay_recorder.h"
#include "game/screen_state.h"
#include "screens/high_score_screen.h"
#include "screens/menu.h"
#include "screens/replay_watch.h"
#include "screens/world_table.h"

namespace {

// The name a player without one sends under: a name the server takes.
constexpr const char* DefaultName = "Player";

// The day's seed goes with the request to start its game.
void startDailyGame(Program& program, const WorldPit& pit) {
    // Size, level, block set and seed all come from the server's pit, so the menu's own setup has
    // no part in this game.
    startNewGame(*program.game, pit.width, pit.height, pit.depth, pit.level, pit.blockSet,
                 pit.seed);
    program.screenState = Playing;
    // Kept so that isDailyGame() can recognise the replay when the game has ended.
    program.world.dailyPit = pit;
    program.world.dailyPlayed = true;
}

// Compares the seed and the whole setup with the last pit started from the menu. dailyPlayed has
// to be tested as well: before the first game of the day dailyPit holds no real pit, and a match
// with it would mean nothing.
bool isDailyGame(const WorldSession& world, const Replay& replay) {
    const WorldPit& pit = world.dailyPit;
    return world.dailyPlayed && replay.seed == pit.seed && replay.width == pit.width &&
           replay.height == pit.height && replay.depth == pit.depth &&
           replay.level == pit.level && replay.blockSet == pit.blockSet;
}

// The ended game goes to the outbox under name, once, when it is whole:
// the test the local table keeps its replay by.
void sendEndedGame(Program& program, const std::string& name) {
    // Three callers come here, one of them frame after frame, so every test has to be cheap and
    // the encoding waits until all have passed.
    if (!program.worldLink.enabled() || !program.replayRecorder.ended()) return;
    const Replay& replay = program.replayRecorder.replay();
    // The recorder's score must agree with the game's; otherwise the replay does not show this
    // game in full and is not sent.
    if (replay.score != program.game->score) return;
    const GameMark mark{replay.seed, replay.score, replay.steps.size(), replay.pitCheck};
    if (mark == program.world.lastSent) return;
    // Noted before submit(), whose result is not looked at. A game the outbox turns away is
    // therefore logged once, not offered again each frame.
    program.world.lastSent = mark;
    const std::string bytes = encodeReplay(replay);
    program.worldLink.submit(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

std::string lastEnteredName(const WorldSession& world) {
    return world.lastName.empty() ? DefaultName : world.lastName;
}

// Sets what the menu's line for the day shows, from the session alone. A request under way comes
// before an earlier failure.
void worldMenuBefore(Program& program) {
    Menu& lines = program.menu;
    if (!program.worldLink.enabled()) {
        lines.daily = DailyHidden;
        return;
    }
    const WorldSession& world = program.world;
    lines.daily = world.dailyAsked     ? DailyLoading
                  : world.dailyOffline ? DailyOffline
                                       : DailyIdle;
}

// Handles a press on the day's line, or else looks whether an earlier request has been answered.
// The two never happen in the same call.
void worldMenuAfter(Program& program) {
    Menu& lines = program.menu;
    WorldSession& world = program.world;
    if (lines.dailyChosen != 0) {
        // Cleared even when the link is off, so that an old press cannot act later.
        lines.dailyChosen = 0;
        if (!program.worldLink.enabled()) return;
        // With a thread running this sets the state to Loading at once, so a Ready left from an
        // earlier request is not taken for the answer. Without one the state stays Offline, and
        // the next call shows that.
        program.worldLink.fetchDaily();
        world.dailyAsked = true;
        world.dailyOffline = false;
        return;
    }
    if (!world.dailyAsked) return;
    const WorldLink& link = program.worldLink;
    const WorldState state = link.dailyState();
    dailyAnswered(program, state, state == WorldState::Ready ? link.daily() : WorldPit{});
}

// The pit is waited for only while its line stays chosen: a player who
// moves on has changed their mind.
void dailyAnswered(Program& program, WorldState state, const WorldPit& pit) {
    WorldSession& world = program.world;
    if (!world.dailyAsked) return;
    if (program.screenState != MenuScreen || program.menu.cursor != MenuDaily) {
        // Only the waiting ends here. The link may still finish its request, but nothing reads the
        // result unless the line is chosen again.
        world.dailyAsked = false;
        return;
    }
    switch (state) {
    case WorldState::Ready:
        world.dailyAsked = false;
        startDailyGame(program, pit);
        break;
    case WorldState::Offline:
    case WorldState::Off:
        world.dailyAsked = false;
        world.dailyOffline = true;
        break;
    // Still loading: dailyAsked stays set and the next frame looks again.
    default: break;
    }
}

// Sends whichever game has just ended, of the day or not, since there is no isDailyGame() test
// here. An empty entry keeps the name used before.
void worldNameEntered(Program& program, const std::string& name) {
    if (!name.empty()) program.world.lastName = name;
    sendEndedGame(program, lastEnteredName(program.world));
}

// A game of the day whose score is too low for the local table shows the
// table, not the name entry; one that enters it is sent from there.
void worldAfterFrame(Program& program) {
    const ReplayRecorder& recorder = program.replayRecorder;
    // During name entry the game must wait. Sending it now would use the earlier name and set
    // lastSent, and the name then typed would come too late.
    if (program.screenState == NameEntry || !recorder.ended()) return;
    if (!isDailyGame(program.world, recorder.replay())) return;
    sendEndedGame(program, lastEnteredName(program.world));
}

// Catches a game of the day that ended but was not sent, for instance when the program is closed
// during name entry; it then goes under the last name. submit() writes it to the outbox, so it is
// kept even if there is no time to send it.
void worldAtExit(Program& program) {
    const ReplayRecorder& recorder = program.replayRecorder;
    if (!recorder.ended() || !isDailyGame(program.world, recorder.replay())) return;
    sendEndedGame(program, lastEnteredName(program.world));
}

namespace {

// Every value but the day's gives Setup, so this is meant for use only while a world table is
// shown. highScoreFrame() sees to that.
WorldTableKind kindShown(const WorldSession& world) {
    return world.tableShown == DailyTableShown ? WorldTableKind::Daily : WorldTableKind::Setup;
}

WorldSetup menuSetup(const Menu& menu) {
    return WorldSetup{menu.width, menu.height, menu.depth, menu.level, menu.blockSet};
}

const char* setName(int32_t blockSet) {
    switch (blockSet) {
    case 1: return "Flat";
    case 2: return "Simple";
    case 3: return "Complex";
    default: return "?";
    }
}

// For a 5 x 5 x 12 pit at level 3 with block set 1 this gives "World 5x5x12 L3 Flat".
std::string titleShown(const Program& program) {
    if (program.world.tableShown == DailyTableShown) return "World Today";
    const WorldSetup s = menuSetup(program.menu);
    return "World " + std::to_string(s.width) + "x" + std::to_string(s.height) + "x" +
           std::to_string(s.depth) + " L" + std::to_string(s.level) + " " + setName(s.blockSet);
}

// Builds the view afresh each frame from the link's state. The rows are filled in only when the
// table is Ready, so in any other state there is nothing for chooseRow() to pick.
WorldTableView viewShown(const Program& program) {
    const WorldLink& link = program.worldLink;
    const WorldTableKind kind = kindShown(program.world);
    WorldTableView view;
    view.title = titleShown(program);
    view.note = program.world.note;
    switch (link.tableState(kind)) {
    case WorldState::Ready: view.state = WorldTableReady; break;
    case WorldState::Loading: view.state = WorldTableLoading; break;
    default: view.state = WorldTableOffline; break;
    }
    if (view.state != WorldTableReady) return view;
    std::vector<WorldTableRow> entries;
    // table() returns a copy. Naming its member directly in the loop keeps the whole copy alive
    // until the loop ends.
    for (const WorldEntry& entry : link.table(kind).entries) {
        entries.push_back({entry.place, entry.name, entry.score, link.isMine(entry.replay),
                           entry.replay});
    }
    view.rows = shownWorldRows(entries);
    return view;
}

// One line of the table's width.
std::string fitted(std::string line) {
    constexpr size_t Width = 48;
    // Counts bytes. "Not played: " takes 12 of the 48, so 36 are left for the reason; "The world
    // server cannot be reached." has 35 and just fits.
    if (line.size() > Width) line.resize(Width);
    return line;
}

// Starts the download of the row's replay. A negative row, or one past the end, does nothing. The
// proof of an earlier choice is cancelled first, so it cannot start playing while the new one
// loads.
void chooseRow(Program& program, const WorldTableView& view, int32_t row) {
    if (row < 0 || static_cast<size_t>(row) >= view.rows.size()) return;
    WorldSession& world = program.world;
    world.proof.cancel();
    program.worldLink.fetchReplay(view.rows[static_cast<size_t>(row)].replay);
    world.replayAsked = true;
    // Kept because the view is gone by the time the download ends, and the proof is started with
    // the score the table listed.
    world.replayScore = view.rows[static_cast<size_t>(row)].score;
    world.note = "Loading replay";
}

// Takes a chosen replay through its two stages, one step a frame: the download in the link, then
// the proof. Playing starts only from what the proof hands back, not from the downloaded bytes.
void watchWhenDownloaded(Program& program) {
    WorldSession& world = program.world;
    std::string problem;
    if (world.proof.done(problem)) {
        if (!problem.empty()) {
            world.note = fitted("Not played: " + problem);
            return;
        }
        world.note.clear();
        startWatchingReplay(program.replayWatch, world.proof.proved(), HighScores,
                            program.screenState);
        return;
    }
    if (!world.replayAsked) return;
    const WorldState state = program.worldLink.replayState();
    if (state == WorldState::Loading) return;
    // The answer is taken once. From here on only the proof is looked at, until another row is
    // chosen.
    world.replayAsked = false;
    if (state != WorldState::Ready) {
        world.note = fitted("Not played: " + program.worldLink.replayProblem());
        return;
    }
    world.proof.start(program.worldLink.replayBytes(), world.replayScore);
}

void worldTableFrame(Program& program) {
    const WorldTableView view = viewShown(program);
    drawWorldTable(view, program.keys, program.screenState, program.drawAssets,
                   shownPadPlace(program.inputLayer));
    const int32_t row = worldRowInput(program.keys);
    // The screen is tested after the drawing, so a frame that has already moved to another screen
    // starts no download.
    if (program.screenState == HighScores) chooseRow(program, view, row);
    watchWhenDownloaded(program);
}

// Another table shown forgets what the last one was loading.
void forgetTheTableShown(WorldSession& world) {
    world.replayAsked = false;
    world.proof.cancel();
    world.note.clear();
}

}  // namespace

// Runs the high score screen for one frame: draws the table shown, handles its input, then looks
// for a switch to another table. Entering the screen always begins with the local table.
void highScoreFrame(Program& program, bool entering) {
    WorldSession& world = program.world;
    if (entering) {
        world.tableShown = LocalTableShown;
        forgetTheTableShown(world);
    }
    if (world.tableShown == LocalTableShown) {
        drawHighScores(program.highScoreTable, program.keys, program.screenState,
                       program.drawAssets, shownPadPlace(program.inputLayer));
        tableReplayInput(program.replayWatch, program.highScoreReplays, program.keys,
                         program.screenState);
    } else {
        worldTableFrame(program);
    }
    // The switch comes after the drawing, so the new table first appears in the next frame. By
    // then its fetch has been asked for and its state is no longer that of the last visit.
    const int32_t before = world.tableShown;
    tableCycleInput(program.keys, world.tableShown, program.worldLink.enabled());
    if (world.tableShown == before) return;
    forgetTheTableShown(world);
    if (world.tableShown != LocalTableShown) {
        // Asked for at every switch to a world table, so its rows are fetched anew each time. The
        // menu's setup goes along for the day's table too, where the link leaves it out of the
        // request.
        program.worldLink.fetchTable(kindShown(world), menuSetup(program.menu));
    }
}
