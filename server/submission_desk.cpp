/*
 * Takes a submission through its checks in order of cost, and the first that fails answers with a
 * refusal. Playing the replay through both proves its score and feeds the key that identifies the
 * game, so nothing about the game is looked up or stored before that. A proven game is matched to
 * a day's pit or to none, handed to the store, and the entry that comes back, new or earlier,
 * becomes the answer.
 */
#include "server/submission_desk.h"

#include "game/player_name.h"
#include "game/replay_format.h"
#include "game/replay_player.h"
#include "server/game_key.h"
#include "server/replay_id.h"

namespace {

// Indexed by the problem decodeReplay reports, so the order must follow that enumeration; a new
// problem without a word here would read past the end.
const char* const problemKeywords[] = {"", "not-a-replay", "not-a-replay", "newer-version",
                                       "truncated", "damaged"};

}  // namespace

WorldAnswer SubmissionDesk::submit(const std::string& bytes, const std::string* name) {
    if (bytes.size() > limits.maxBytes) {
        return refusal(413, "too-large", "The replay is larger than this server takes.");
    }
    if (name == nullptr || !isTypableName(*name)) {
        return refusal(400, "bad-name",
                       "A name is 1 to " + std::to_string(MaxNameLength) +
                           " letters and digits, as the name entry types them.");
    }
    Replay replay;
    const ReplayReading reading = decodeReplay(bytes, replay);
    if (reading.problem != ReplayFine) {
        return refusal(400, problemKeywords[reading.problem], "The bytes do not read as a replay: " + reading.what + ".");
    }
    if (replay.playTime() > limits.maxPlayTime) {
        return refusal(413, "too-large", "The game is longer than this server plays through.");
    }
    // A steady clock, so setting the system's time neither cuts a proof short nor prolongs it.
    const auto deadline = std::chrono::steady_clock::now() + limits.proofTime;
    GameKey key;
    const ReplayCheck check = checkReplay(
        replay, [deadline] { return std::chrono::steady_clock::now() < deadline; }, key.sink());
    // Tested before matches, since a proof broken off says nothing about how the game ends.
    if (check.stopped) {
        return refusal(413, "too-large", "The game takes longer to prove than this server allows.");
    }
    if (!check.matches) {
        return refusal(400, "no-match", "Played through the rules, the game does not end where "
                                        "its replay says, or not with its score.");
    }
    // A game is known by what happened in it, which only the proof tells:
    // the same bytes, or any other replay of the same game, are proved again
    // and the store answers with the entry that game made first.
    NewEntry fresh;
    // Only complete now: checkReplay fed the key through its sink while playing.
    fresh.game = key.hex();
    fresh.replay = replayId(bytes);
    fresh.bytes = bytes;
    fresh.name = *name;
    fresh.score = replay.score;
    fresh.pit = pitOfReplay(replay);
    fresh.date = dayOfGame(fresh.pit, replay.seed);
    return stored(store.store(fresh));
}

std::string SubmissionDesk::dayOfGame(const WorldSetup& pit, uint32_t seed) {
    // A game started before midnight still counts for the day it began.
    const int64_t today = clock.today();
    for (int64_t day : {today, today - 1}) {
        DayPit drawn;
        // Pit and seed must both be the day's. A game of the same pit with another seed falls
        // through and goes to its setup's table.
        if (store.findDay(dateOfDay(day), drawn) && drawn.pit == pit && drawn.seed == seed) {
            return drawn.date;
        }
    }
    return "";
}

WorldAnswer SubmissionDesk::stored(const StoredEntry& entry) {
    WorldAnswer answer;
    // 201 for an entry just made, 200 when the game already had one.
    answer.status = entry.created ? 201 : 200;
    answer.body = {{"table", entry.date.empty() ? "setup" : "daily"}};
    if (!entry.date.empty()) answer.body["date"] = entry.date;
    answer.body["place"] = entry.place;
    answer.body["score"] = entry.score;
    answer.body["replay"] = entry.replay;
    return answer;
}
