// The world table in the program's frame, between the screens and the world
// link. Nothing here waits for the network: each frame looks at the link's
// states and goes on.
#include "app/world_play.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "app/globals.h"
#include "app/program_host.h"
#include "world_link/world_link.h"
#include "world_link/world_replay_proof.h"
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

// The menu's pit of the day.
bool dailyAsked = false;    // chosen, and its pit asked for
bool dailyOffline = false;  // the last ask found no server
bool dailyPlayed = false;   // dailyPit is the pit of a game started from the menu
WorldPit dailyPit;

// Sending.
std::string lastName;  // the last name typed at a name entry in this run
// The game last handed to the link, so that each game goes once.
struct GameMark {
    uint32_t seed = 0;
    int32_t score = -1;
    size_t steps = 0;
    uint32_t pitCheck = 0;
    bool operator==(const GameMark& o) const {
        return seed == o.seed && score == o.score && steps == o.steps && pitCheck == o.pitCheck;
    }
};
GameMark lastSent;

// The high score screen.
int32_t tableShown = LocalTableShown;
bool replayAsked = false;  // a world entry's replay is downloading to be watched
int64_t replayScore = 0;   // the score the table gives it
std::string note;          // the line under a world table

// The name a player without one sends under: a name the server takes.
constexpr const char* DefaultName = "Player";

void startDailyGame(const WorldPit& pit, int32_t& screen) {
    seedNextGame(pit.seed);
    startNewGame(*game, pit.width, pit.height, pit.depth, pit.level, pit.blockSet);
    screen = Playing;
    dailyPit = pit;
    dailyPlayed = true;
}

bool isDailyGame(const Replay& replay) {
    return dailyPlayed && replay.seed == dailyPit.seed && replay.width == dailyPit.width &&
           replay.height == dailyPit.height && replay.depth == dailyPit.depth &&
           replay.level == dailyPit.level && replay.blockSet == dailyPit.blockSet;
}

// The ended game goes to the outbox under name, once, when it is whole:
// the test the local table keeps its replay by.
void sendEndedGame(const std::string& name) {
    if (!worldLink.enabled() || !replayRecorder.ended()) return;
    const Replay& replay = replayRecorder.replay();
    if (replay.score != game->score) return;
    const GameMark mark{replay.seed, replay.score, replay.steps.size(), replay.pitCheck};
    if (mark == lastSent) return;
    lastSent = mark;
    const std::string bytes = encodeReplay(replay);
    worldLink.submit(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

std::string lastEnteredName() {
    return lastName.empty() ? DefaultName : lastName;
}

void worldMenuBefore(Menu& lines) {
    if (!worldLink.enabled()) {
        lines.daily = DailyHidden;
        return;
    }
    lines.daily = dailyAsked ? DailyLoading : dailyOffline ? DailyOffline : DailyIdle;
}

// The pit is waited for only while its line stays chosen: a player who
// moves on has changed their mind.
void worldMenuAfter(Menu& lines, int32_t& screen) {
    if (lines.dailyChosen != 0) {
        lines.dailyChosen = 0;
        if (!worldLink.enabled()) return;
        worldLink.fetchDaily();
        dailyAsked = true;
        dailyOffline = false;
        return;
    }
    if (!dailyAsked) return;
    if (screen != MenuScreen || lines.cursor != MenuDaily) {
        dailyAsked = false;
        return;
    }
    switch (worldLink.dailyState()) {
    case WorldState::Ready:
        dailyAsked = false;
        startDailyGame(worldLink.daily(), screen);
        break;
    case WorldState::Offline:
    case WorldState::Off:
        dailyAsked = false;
        dailyOffline = true;
        break;
    default: break;
    }
}

void worldNameEntered(const std::string& name) {
    if (!name.empty()) lastName = name;
    sendEndedGame(lastEnteredName());
}

// A game of the day whose score is too low for the local table shows the
// table, not the name entry; one that enters it is sent from there.
void worldAfterFrame(int32_t screen) {
    if (screen == NameEntry || !replayRecorder.ended()) return;
    if (!isDailyGame(replayRecorder.replay())) return;
    sendEndedGame(lastEnteredName());
}

void worldAtExit() {
    if (!replayRecorder.ended() || !isDailyGame(replayRecorder.replay())) return;
    sendEndedGame(lastEnteredName());
}

namespace {

WorldTableKind kindShown() {
    return tableShown == DailyTableShown ? WorldTableKind::Daily : WorldTableKind::Setup;
}

WorldSetup menuSetup() {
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

std::string titleShown() {
    if (tableShown == DailyTableShown) return "World Today";
    const WorldSetup s = menuSetup();
    return "World " + std::to_string(s.width) + "x" + std::to_string(s.height) + "x" +
           std::to_string(s.depth) + " L" + std::to_string(s.level) + " " + setName(s.blockSet);
}

WorldTableView viewShown() {
    WorldTableView view;
    view.title = titleShown();
    view.note = note;
    switch (worldLink.tableState(kindShown())) {
    case WorldState::Ready: view.state = WorldTableReady; break;
    case WorldState::Loading: view.state = WorldTableLoading; break;
    default: view.state = WorldTableOffline; break;
    }
    if (view.state != WorldTableReady) return view;
    std::vector<WorldTableRow> entries;
    for (const WorldEntry& entry : worldLink.table(kindShown()).entries) {
        entries.push_back({entry.place, entry.name, entry.score, worldLink.isMine(entry.replay),
                           entry.replay});
    }
    view.rows = shownWorldRows(entries);
    return view;
}

// The proof runs beside the frames: the rules take a while over a long game.
// Given up when the screen moves on, and at exit, where it ends within a
// few thousand steps.
class BackgroundProof {
public:
    ~BackgroundProof() { cancel(); }
    void start(std::vector<uint8_t> bytes, int64_t score) {
        cancel();
        stop = std::make_shared<std::atomic<bool>>(false);
        replay = std::make_shared<Replay>();
        result = std::async(std::launch::async,
                            [bytes = std::move(bytes), score, shown = replay, halt = stop] {
                                return worldReplayProblem(bytes, score, *shown, *halt);
                            });
    }
    void cancel() {
        if (stop) stop->store(true);
        if (result.valid()) result.wait();
        result = {};
    }
    // The proof's answer once it has one: true, with why it failed ("" for none).
    bool done(std::string& problem) {
        if (!result.valid() ||
            result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return false;
        }
        problem = result.get();
        return true;
    }
    const Replay& proved() const { return *replay; }

private:
    std::future<std::string> result;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<Replay> replay;
};

BackgroundProof proof;

// One line of the table's width.
std::string fitted(std::string line) {
    constexpr size_t Width = 48;
    if (line.size() > Width) line.resize(Width);
    return line;
}

void chooseRow(const WorldTableView& view, int32_t row) {
    if (row < 0 || static_cast<size_t>(row) >= view.rows.size()) return;
    proof.cancel();
    worldLink.fetchReplay(view.rows[static_cast<size_t>(row)].replay);
    replayAsked = true;
    replayScore = view.rows[static_cast<size_t>(row)].score;
    note = "Loading replay";
}

void watchWhenDownloaded(int32_t& screen) {
    std::string problem;
    if (proof.done(problem)) {
        if (!problem.empty()) {
            note = fitted("Not played: " + problem);
            return;
        }
        note.clear();
        startWatchingReplay(replayWatch, proof.proved(), HighScores, screen);
        return;
    }
    if (!replayAsked) return;
    const WorldState state = worldLink.replayState();
    if (state == WorldState::Loading) return;
    replayAsked = false;
    if (state != WorldState::Ready) {
        note = fitted("Not played: " + worldLink.replayProblem());
        return;
    }
    proof.start(worldLink.replayBytes(), replayScore);
}

void worldTableFrame() {
    const WorldTableView view = viewShown();
    drawWorldTable(view, keys, screenState, drawAssets, shownPadPlace(inputLayer));
    const int32_t row = worldRowInput(keys);
    if (screenState == HighScores) chooseRow(view, row);
    watchWhenDownloaded(screenState);
}

}  // namespace

void highScoreFrame(bool entering) {
    if (entering) {
        tableShown = LocalTableShown;
        replayAsked = false;
        proof.cancel();
        note.clear();
    }
    if (tableShown == LocalTableShown) {
        drawHighScores(highScoreTable, keys, screenState, drawAssets, shownPadPlace(inputLayer));
        tableReplayInput(replayWatch, highScoreReplays, keys, screenState);
    } else {
        worldTableFrame();
    }
    const int32_t before = tableShown;
    tableCycleInput(keys, tableShown, worldLink.enabled());
    if (tableShown == before) return;
    replayAsked = false;
    proof.cancel();
    note.clear();
    if (tableShown != LocalTableShown) worldLink.fetchTable(kindShown(), menuSetup());
}
