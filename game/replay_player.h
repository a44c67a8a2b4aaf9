// Playing a recorded game again through the rules: step by step for watching,
// or all at once to check that it reaches the score it recorded.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "game/game.h"
#include "game/game_host.h"
#include "game/key_table.h"
#include "game/quiet_host.h"
#include "game/replay.h"
#include "game/rest_record.h"
#include "game/seeded_random.h"

class ReplayPlayer {
public:
    // The game as it stood before its first frame of play. The host must
    // answer the end's question as the recorded game's table did: a
    // QuietHost(replay.entered != 0), or one made from it.
    ReplayPlayer(const Replay& replay, GameHost& host);

    // The next step's keys: a resume sets the latches and the guide switch
    // (and is then done); frames fire their keys. False when no step is left.
    bool stepInput();
    // The next step's fall time, after its keys; the step is then done.
    void stepFall();
    // Both halves of the next step; false when no step is left.
    bool playStep();
    bool finished() const { return nextStep >= replay.steps.size(); }
    bool onLastStep() const { return nextStep + 1 == replay.steps.size(); }
    // The milliseconds of play the steps done so far hold, and what the next
    // step holds (0 for a resume).
    uint64_t playedTime() const { return played; }
    uint32_t nextFallTime() const;

    const Replay& replay;
    SeededRandom random;
    Game game;
    KeyTable keys;

private:
    size_t nextStep = 0;
    bool inputDone = false;
    uint64_t played = 0;
};

// What playing a replay through the rules gave, beside what it recorded.
struct ReplayCheck {
    int32_t score = 0;
    uint32_t pitCheck = 0;
    // The step at which the game ended, or the step count when it went on.
    size_t endStep = 0;
    bool matches = false;
    // The caller's goOn said stop before the game was played out.
    bool stopped = false;
};

ReplayCheck checkReplay(const Replay& replay);
// The same, asking goOn now and then whether to go on: a program that proves
// replays sent by strangers bounds the time one may take.
ReplayCheck checkReplay(const Replay& replay, const std::function<bool()>& goOn);
// The same, handing rests the game's rest record as it plays: its header,
// then each rest (game/rest_record.h). Worth keeping only when it matches.
ReplayCheck checkReplay(const Replay& replay, const std::function<bool()>& goOn,
                        const RestSink& rests);
