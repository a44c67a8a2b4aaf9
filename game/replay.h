// A recorded game: what decides it (its settings, the generator's seed, and
// for every stretch of play the keys the rules saw and the time that went into
// the fall) and what it came to (its score and its pit), so that the rules
// can play it again exactly.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

// The keys play reads, in the order of their bits in ReplayStep::keys: the
// play actions of game/actions.cpp, whose bits never change.
constexpr int32_t ReplayKeyCount = 12;
extern const std::array<int32_t, ReplayKeyCount> replayKeys;

enum ReplayStepKind : uint8_t {
    // Play frames: keys holds the play keys down in them, fallTime the
    // milliseconds they added to the fall. A run of frames that only added
    // fall time is kept as one step with their sum (see ReplayRecorder).
    ReplayFrames = 0,
    // Play goes on after the menu (or begins): keys holds the play keys'
    // latches as play found them, guideOn the drop guide's switch.
    ReplayResume = 1,
};

struct ReplayStep {
    uint8_t kind = ReplayFrames;
    uint16_t keys = 0;
    uint32_t fallTime = 0;
    uint8_t guideOn = 0;
};

struct Replay {
    // The settings the game started with.
    int32_t width = 0, height = 0, depth = 0, level = 0, blockSet = 0;
    uint32_t seed = 0;
    std::vector<ReplayStep> steps;
    // How it ended: the score, whether the end asked the table and the score
    // entered it (the last piece's points then count), and the settled pit.
    int32_t score = 0;
    uint8_t entered = 0;
    uint32_t pitCheck = 0;

    // The milliseconds of play the steps hold.
    uint64_t playTime() const;
};

// A short fingerprint of the settled cubes, so a replay proves its pit too.
uint32_t pitCheckOf(const std::vector<int32_t>& cells);
