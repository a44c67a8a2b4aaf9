// The replay reader on any bytes: it accepts or refuses without reading past
// them or reserving what they claim; what it accepts writes back to bytes that
// read as the same replay, and plays through the rules to an end or to its
// last step, whatever keys and times it holds.
#include <cstdint>
#include <string>

#include "fuzz_input_file.h"
#include "game/replay_format.h"
#include "game/replay_player.h"

namespace {

bool sameSteps(const Replay& a, const Replay& b) {
    if (a.steps.size() != b.steps.size()) return false;
    for (size_t i = 0; i < a.steps.size(); ++i) {
        const ReplayStep &x = a.steps[i], &y = b.steps[i];
        if (x.kind != y.kind || x.keys != y.keys || x.fallTime != y.fallTime ||
            x.guideOn != y.guideOn) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Replay replay;
    const ReplayReading reading = decodeReplay(bytes, replay);
    if (reading.problem != ReplayFine) {
        if (reading.what.empty()) fuzzFailure("a problem without a word for the player");
        if (!replay.steps.empty()) fuzzFailure("a refused replay kept its steps");
        return 0;
    }
    if (replay.steps.size() > size) fuzzFailure("more steps than bytes");
    Replay again;
    if (decodeReplay(encodeReplay(replay), again).problem != ReplayFine ||
        !sameSteps(replay, again) || again.score != replay.score || again.seed != replay.seed) {
        fuzzFailure("a replay did not read back");
    }
    const ReplayCheck check = checkReplay(replay);
    if (check.endStep > replay.steps.size()) fuzzFailure("played past the last step");
    return 0;
}
