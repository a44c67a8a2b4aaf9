// Records the game in play as the program plays it, from its start to its
// end, leaving out the time spent in the menu.
#pragma once
#include <cstdint>

#include "game/game.h"
#include "game/key_table.h"
#include "game/replay.h"

class ReplayRecorder {
public:
    // A new game is starting from this seed: whatever was recorded is dropped.
    // The game's settings are taken at its first frame of play.
    void newGame(uint32_t seed);
    // Play left for the menu: the next frame of play records the latches and
    // the guide switch as play finds them again.
    void pause() { resumePending = true; }
    // One frame of play, recorded: the play keys as the rules are about to
    // see them, then the frame itself (the keys of play, then the fall step).
    void playFrame(Game& game, KeyTable& keys, uint32_t frameDelta);
    // The game recorded since the last newGame has ended: the replay is whole.
    bool ended() const { return gameEnded; }
    const Replay& replay() const { return recorded; }

private:
    void startSteps(const Game& game);
    void addFrame(uint16_t keys, uint32_t fallTime, bool fell);

    Replay recorded;
    bool recording = false;
    bool started = false;
    bool resumePending = true;
    bool gameEnded = false;
    // Whether the last step may take in the next frame: frames with the same
    // keys and no fall step in between only add their time.
    bool lastStepOpen = false;
};

// The play keys held in this frame (see keyHeld), one bit each in the order
// of replayKeys.
uint16_t playKeysDown(const KeyTable& keys);
// The play keys' latches, in the same order.
uint16_t playKeysLatched(const KeyTable& keys);
