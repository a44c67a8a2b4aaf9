// Recording a game as the rules play it.
#include "game/replay_recorder.h"

namespace {

uint16_t bitOf(int32_t i) { return static_cast<uint16_t>(1u << i); }

}  // namespace

// A key pressed and released since the last frame counts as held in this
// frame, as keyFires counts it: the replay holds it down for the frame.
uint16_t playKeysDown(const KeyTable& keys) {
    uint16_t bits = 0;
    for (int32_t i = 0; i < ReplayKeyCount; ++i) {
        if (keyHeld(keys, replayKeys[i])) bits |= bitOf(i);
    }
    return bits;
}

uint16_t playKeysLatched(const KeyTable& keys) {
    uint16_t bits = 0;
    for (int32_t i = 0; i < ReplayKeyCount; ++i) {
        if (keys.latch[replayKeys[i]] != 0) bits |= bitOf(i);
    }
    return bits;
}

void ReplayRecorder::newGame(uint32_t seed) {
    recorded = Replay();
    recorded.seed = seed;
    started = false;
    resumePending = true;
    gameEnded = false;
    recording = true;
    lastStepOpen = false;
}

// The settings are those the game holds before its first frame: the level
// may rise in play, the pit's size and the set never change.
void ReplayRecorder::startSteps(const Game& game) {
    recorded.width = game.width();
    recorded.height = game.height();
    recorded.depth = game.depth();
    recorded.level = game.level;
    recorded.blockSet = game.blockSet;
    started = true;
}

// Only the first frame of a run with the same keys can fire a key: after it
// every held key is latched and every other key's latch is clear, so the
// frames after it change nothing but the fall time, until a fall step.
// Their sum gives the same fall: the time beyond an interval is dropped only
// at a step, and a step ends the run.
// A frame of no time with the keys of the frames before it, once a fall step
// closed them, fires no key (they are all latched) and cannot fall: it changes
// nothing, and the reader refuses such a step (a game has one encoding).
void ReplayRecorder::addFrame(uint16_t keys, uint32_t fallTime, bool fell) {
    std::vector<ReplayStep>& steps = recorded.steps;
    const bool sameKeys = steps.back().kind == ReplayFrames && steps.back().keys == keys;
    if (sameKeys && !lastStepOpen && fallTime == 0 && !fell) return;
    if (lastStepOpen && sameKeys) {
        steps.back().fallTime += fallTime;
    } else {
        ReplayStep step;
        step.kind = ReplayFrames;
        step.keys = keys;
        step.fallTime = fallTime;
        steps.push_back(step);
    }
    lastStepOpen = !fell;
}

// A game that was not started by newGame (or has ended) is played unrecorded.
void ReplayRecorder::playFrame(Game& game, KeyTable& keys, uint32_t frameDelta) {
    if (!recording) {
        game.handlePlayInput(keys);
        game.advanceFall(frameDelta);
        return;
    }
    if (!started) startSteps(game);
    if (resumePending) {
        ReplayStep step;
        step.kind = ReplayResume;
        step.keys = playKeysLatched(keys);
        step.guideOn = static_cast<uint8_t>(game.guideOn != 0 ? 1 : 0);
        recorded.steps.push_back(step);
        resumePending = false;
        lastStepOpen = false;
    }
    const uint16_t down = playKeysDown(keys);
    game.handlePlayInput(keys);
    const uint32_t gathered = game.fallElapsed;
    const int32_t scoreBefore = game.score;
    game.advanceFall(frameDelta);
    // A fall step sets the time gathered back to 0, and the sum it would
    // otherwise be is at least the interval, never 0.
    const bool fell = game.fallElapsed != gathered + frameDelta;
    addFrame(down, frameDelta, fell);
    if (game.inProgress == 0) {
        // The end asks the table; only a score that enters it gets the last
        // piece's points, so a changed score tells what the table answered.
        recorded.entered = static_cast<uint8_t>(game.score != scoreBefore ? 1 : 0);
        recorded.score = game.score;
        recorded.pitCheck = pitCheckOf(game.cells);
        gameEnded = true;
        recording = false;
    }
}
