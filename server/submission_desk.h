// Takes a submitted replay and a name to a stored entry or to a refusal. The
// cheap checks come first (size, name, reading the bytes); only then is the
// game played through the rules, and only a game that ends where it says
// with the score it says is stored. The rate is the HTTP layer's: it knows
// the address.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/utc_date.h"
#include "world/world_answer.h"
#include "server/world_store.h"

struct SubmissionLimits {
    size_t maxBytes = 1024 * 1024;
    // The longest game proved, in milliseconds of play.
    uint64_t maxPlayTime = 3ull * 60 * 60 * 1000;
    // The longest one proof may take.
    std::chrono::milliseconds proofTime{2000};
};

class SubmissionDesk {
public:
    SubmissionDesk(WorldStore& store, const WorldClock& clock, SubmissionLimits limits)
        : store(store), clock(clock), limits(limits) {}

    // name is null when the request named none.
    WorldAnswer submit(const std::string& bytes, const std::string* name);

private:
    // The day whose table a game of this pit and seed enters, or "".
    std::string dayOfGame(const WorldSetup& pit, uint32_t seed);
    WorldAnswer stored(const StoredEntry& entry);

    WorldStore& store;
    const WorldClock& clock;
    SubmissionLimits limits;
};
