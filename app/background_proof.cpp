// A downloaded replay's proof on a thread of its own.
#include "app/background_proof.h"

#include <chrono>

#include "world_link/world_replay_proof.h"

// Runs one replay check at a time on its own thread while the caller polls done. The worker is
// handed the shared replay, so read proved only after done has returned true.
void BackgroundProof::start(std::vector<uint8_t> bytes, int64_t score) {
    cancel();
    stop = std::make_shared<std::atomic<bool>>(false);
    replay = std::make_shared<Replay>();
    result = std::async(std::launch::async,
                        [bytes = std::move(bytes), score, shown = replay, halt = stop] {
                            return worldReplayProblem(bytes, score, *shown, *halt);
                        });
}

void BackgroundProof::cancel() {
    if (stop) stop->store(true);
    if (result.valid()) result.wait();
    result = {};
}

bool BackgroundProof::done(std::string& problem) {
    if (!result.valid() ||
        result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    // get empties the future, so an answer comes out once and later calls return false.
    problem = result.get();
    return true;
}
