// A downloaded replay's proof, run beside the frames: the rules take a while
// over a long game. Given up when the screen moves on, and at exit, where it
// ends within a few thousand steps.
#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "game/replay.h"

class BackgroundProof {
public:
    ~BackgroundProof() { cancel(); }
    // Proves the replay's bytes against the score its table gives it, giving
    // up the proof under way first.
    void start(std::vector<uint8_t> bytes, int64_t score);
    void cancel();
    // The proof's answer once it has one: true, with why it failed ("" for none).
    bool done(std::string& problem);
    const Replay& proved() const { return *replay; }

private:
    std::future<std::string> result;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<Replay> replay;
};
