/*
 * Plays one whole game with no person at the keys and returns its recording. The generator is
 * reseeded after the Game is built and before restartGame, so the restarted game starts from the
 * seed the recorder is given. Each turn of the loop sets the keys, plays one frame through the
 * recorder and clears the presses.
 */
#include "drop_bot.h"

#include "game/game.h"
#include "game/key_table.h"
#include "game/quiet_host.h"
#include "game/replay_recorder.h"
#include "game/seeded_random.h"

namespace {

const int32_t slideKeys[] = {KeyUp, KeyDown, KeyLeft, KeyRight, KeyQ, KeyA, KeyW};
constexpr uint32_t frameTime = 16;
// Far more frames than a game lasts in any pit, dropped or paced.
constexpr int64_t frameLimit = 1000000;

}  // namespace

Replay playDropBot(const BotGame& setup, bool scoreEnters) {
    QuietHost host(scoreEnters);
    SeededRandom random(1);
    SeededRandom player(setup.style * 2654435761u + 1);
    Game game(host, random, setup.width, setup.height, setup.depth, setup.level, setup.blockSet);
    ReplayRecorder recorder;
    random.reseed(setup.seed);
    recorder.newGame(setup.seed);
    game.restartGame(setup.width, setup.height, setup.depth, setup.level, setup.blockSet);
    KeyTable keys;
    for (int64_t frame = 0; game.inProgress != 0 && frame < frameLimit; ++frame) {
        for (int32_t key : slideKeys) setKeyDown(keys, key, false);
        if (setup.style != 0 && frame % 4 == 1) {
            setKeyDown(keys, slideKeys[player.next() % 7], true);
        }
        // In each four frames, frame 1 may slide and frame 3 may drop; 0 and 2 hold no key, so
        // presses stay separate.
        setKeyDown(keys, KeySpace, !setup.paced && frame % 4 == 3);
        recorder.playFrame(game, keys, frameTime);
        clearPresses(keys);
    }
    return recorder.replay();
}
