// The replay's bit of each play key never moves: replays recorded by any
// earlier build must keep meaning the same keys. The bits are asserted from a
// literal table here, and a game that presses every play key is recorded and
// compared byte for byte with tests/replays/every_key.cwr.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/replay_format.h"
#include "game/replay_player.h"
#include "game/replay_recorder.h"
#include "game/seeded_random.h"
#include "game_recorder.h"

namespace {

struct KeyBit {
    int32_t key;
    int32_t bit;
};

// Written out by hand, not taken from the program's own tables.
const KeyBit keyBits[] = {
    {273, 0},  // Up
    {274, 1},  // Down
    {276, 2},  // Left
    {275, 3},  // Right
    {'q', 4}, {'a', 5}, {'w', 6}, {'s', 7}, {'e', 8}, {'d', 9},
    {' ', 10},  // Space
    {'n', 11},
};

int32_t bitOfKey(int32_t key) {
    for (const KeyBit& kb : keyBits) {
        if (kb.key == key) return kb.bit;
    }
    return -1;
}

TEST(ReplayBits, EachPlayKeyIsRecordedAndPlayedInItsBitAndNoOtherKeyIs) {
    EXPECT_EQ(ReplayKeyCount, 12);
    for (int32_t key = 0; key < KeyCount; ++key) {
        SCOPED_TRACE(key);
        const int32_t bit = bitOfKey(key);
        const uint16_t expected = bit < 0 ? 0 : static_cast<uint16_t>(1u << bit);
        KeyTable down;
        down.down[key] = 1;
        EXPECT_EQ(playKeysDown(down), expected);
        KeyTable latched;
        latched.latch[key] = 1;
        EXPECT_EQ(playKeysLatched(latched), expected);
    }
    for (const KeyBit& kb : keyBits) {
        SCOPED_TRACE(kb.key);
        Replay replay;
        replay.width = 5;
        replay.height = 5;
        replay.depth = 10;
        ReplayStep resume;
        resume.kind = ReplayResume;
        resume.keys = static_cast<uint16_t>(1u << kb.bit);
        ReplayStep frames;
        frames.keys = static_cast<uint16_t>(1u << kb.bit);
        replay.steps = {resume, frames};
        QuietHost host(false);
        ReplayPlayer player(replay, host);
        ASSERT_TRUE(player.stepInput());
        EXPECT_EQ(player.keys.latch[kb.key], 1) << "a resume's bit is the key's latch";
        player.keys.latch[kb.key] = 0;
        ASSERT_TRUE(player.stepInput());
        EXPECT_EQ(player.keys.down[kb.key], 1) << "a frame's bit holds the key down";
    }
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One game: every play key pressed alone for a frame and released, in the
// order of the bits; Left and Right together; a tap of q that is down for no
// frame; a trip to the menu with w held and latched; then Space pressed
// again and again, with a new piece now and then, until the game ends.
Replay everyKeyGame() {
    RecordingHost host;
    SeededRandom random(1);
    Game g(host, random, 3, 3, 11, 9, Flat);
    ReplayRecorder recorder;
    const uint32_t seed = 29;
    random.reseed(seed);
    recorder.newGame(seed);
    g.restartGame(4, 4, 8, 1, Simple);
    KeyTable keys;
    auto frame = [&](uint32_t ms) {
        recorder.playFrame(g, keys, ms);
        clearPresses(keys);
    };
    for (const KeyBit& kb : keyBits) {
        setKeyDown(keys, kb.key, true);
        frame(16);
        setKeyDown(keys, kb.key, false);
        frame(17);
    }
    setKeyDown(keys, 276, true);
    setKeyDown(keys, 275, true);
    frame(16);
    setKeyDown(keys, 276, false);
    setKeyDown(keys, 275, false);
    frame(16);
    setKeyDown(keys, 'q', true);
    setKeyDown(keys, 'q', false);
    frame(16);
    setKeyDown(keys, 'w', true);
    recorder.pause();
    keyFires(keys, 'w');  // the menu's frames latch it
    g.guideOn = 1;
    frame(16);
    setKeyDown(keys, 'w', false);
    frame(16);
    for (int32_t n = 0; n < 20000 && g.inProgress != 0; ++n) {
        const int32_t key = n % 7 == 6 ? 'n' : ' ';
        setKeyDown(keys, key, true);
        frame(20);
        setKeyDown(keys, key, false);
        frame(30);
    }
    EXPECT_TRUE(recorder.ended());
    return recorder.replay();
}

TEST(ReplayBits, AGameOfEveryPlayKeyIsRecordedAsTheCommittedBytes) {
    const std::string path = std::string(CUBEWELL_SOURCE_DIR) + "/tests/replays/every_key.cwr";
    const Replay replay = everyKeyGame();
    const std::string bytes = encodeReplay(replay);
    const std::string committed = readAll(path);
    ASSERT_FALSE(committed.empty()) << path;
    EXPECT_TRUE(bytes == committed) << "the recorded bytes differ from " << path;
    Replay decoded;
    ASSERT_EQ(decodeReplay(committed, decoded).problem, ReplayFine);
    EXPECT_TRUE(checkReplay(decoded).matches) << "the committed game plays to its own end";
}

}  // namespace
