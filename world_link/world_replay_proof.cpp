/*
 * Turns downloaded bytes into a verdict in three stages, decoding, replaying and comparing scores,
 * where the first failure supplies the returned text.
 */
#include "world_link/world_replay_proof.h"

#include "game/replay_player.h"

std::string worldReplayProblem(const std::vector<uint8_t>& bytes, int64_t tableScore, Replay& replay,
                               const std::atomic<bool>& stop) {
    const ReplayReading reading = decodeReplay(std::string(bytes.begin(), bytes.end()), replay);
    if (reading.problem != ReplayFine) return reading.what;
    const ReplayCheck check = checkReplay(replay, [&stop] { return !stop.load(); });
    // Tested before matches, so giving up is not reported as a false score.
    if (check.stopped) return "given up";
    if (!check.matches) return "it does not prove its score";
    if (replay.score != tableScore) return "its score is not the table's";
    return "";
}
