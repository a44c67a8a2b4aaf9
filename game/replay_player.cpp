// Playing a replay through the rules.
#include "game/replay_player.h"

// The program reseeds the generator and then restarts its game; a new Game
// does the same from its construction. The switches are the player's, not
// the rules': sound stays off, and the guide follows the recorded switch.
ReplayPlayer::ReplayPlayer(const Replay& replay, GameHost& host)
    : replay(replay),
      random(replay.seed),
      game(host, random, replay.width, replay.height, replay.depth, replay.level,
           replay.blockSet) {
    game.inProgress = 1;
    game.soundOn = 0;
}

uint32_t ReplayPlayer::nextFallTime() const {
    if (finished()) return 0;
    const ReplayStep& step = replay.steps[nextStep];
    return step.kind == ReplayFrames ? step.fallTime : 0;
}

bool ReplayPlayer::stepInput() {
    if (finished()) return false;
    if (inputDone) return true;
    const ReplayStep& step = replay.steps[nextStep];
    int32_t* table = step.kind == ReplayResume ? keys.latch : keys.down;
    for (int32_t i = 0; i < ReplayKeyCount; ++i) {
        table[replayKeys[i]] = (step.keys >> i) & 1;
    }
    if (step.kind == ReplayResume) {
        game.guideOn = step.guideOn;
        ++nextStep;
        return true;
    }
    game.handlePlayInput(keys);
    inputDone = true;
    return true;
}

void ReplayPlayer::stepFall() {
    if (finished() || !inputDone) return;
    const uint32_t fallTime = replay.steps[nextStep].fallTime;
    game.advanceFall(fallTime);
    played += fallTime;
    inputDone = false;
    ++nextStep;
}

bool ReplayPlayer::playStep() {
    if (!stepInput()) return false;
    stepFall();
    return true;
}

// The game must end at its last step, not before and not after: a replay
// that ends early or goes on is not the game it claims to be.
ReplayCheck checkReplay(const Replay& replay) { return checkReplay(replay, nullptr); }

ReplayCheck checkReplay(const Replay& replay, const std::function<bool()>& goOn) {
    return checkReplay(replay, goOn, nullptr);
}

namespace {

// A quiet host that hands each rest to the sink.
class RestWitness : public QuietHost {
public:
    RestWitness(bool scoreEnters, const RestSink& rests) : QuietHost(scoreEnters), rests(rests) {}
    void pieceRests(const Piece& piece) override {
        if (rests) rests(restRecordOf(piece));
    }

private:
    const RestSink& rests;
};

}  // namespace

ReplayCheck checkReplay(const Replay& replay, const std::function<bool()>& goOn,
                        const RestSink& rests) {
    // Often enough to stop within a millisecond or so, seldom enough to cost
    // nothing beside the steps.
    constexpr size_t askEvery = 4096;
    if (rests) rests(restRecordHeader(replay));
    RestWitness host(replay.entered != 0, rests);
    ReplayPlayer player(replay, host);
    ReplayCheck check;
    check.endStep = replay.steps.size();
    for (size_t played = 0; player.playStep(); ++played) {
        if (player.game.inProgress == 0) {
            check.endStep = played;
            break;
        }
        if (goOn && played % askEvery == askEvery - 1 && !goOn()) {
            check.stopped = true;
            return check;
        }
    }
    check.score = player.game.score;
    check.pitCheck = pitCheckOf(player.game.cells);
    check.matches = player.game.inProgress == 0 && check.endStep + 1 == replay.steps.size() &&
                    check.score == replay.score && check.pitCheck == replay.pitCheck;
    return check;
}
