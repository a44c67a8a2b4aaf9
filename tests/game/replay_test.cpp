// Recording a game and playing it again: whatever keys, frame times and trips
// to the menu went into a game, its replay reaches the same score and pit,
// while a replay that differs in anything the game depended on does not.
#include <gtest/gtest.h>

#include "game/replay_format.h"
#include "game/replay_player.h"
#include "game/replay_recorder.h"
#include "game/rest_record.h"
#include "game/seeded_random.h"
#include "game_recorder.h"

namespace {

const int32_t menuKeys[] = {KeyUp, KeyDown, KeyLeft, KeyRight, KeyReturn, KeyEscape};

struct PlayedGame {
    Replay replay;
    int32_t score = 0;
    std::vector<int32_t> cells;
    int64_t frames = 0;
};

struct Pit {
    int32_t width, height, depth, level, blockSet;
};

// A game played the way the program plays one: each frame the keys change
// at random (a tap may be down for one frame only), and now and then play
// leaves for the menu, whose frames fire the menu's keys and so move the
// play keys' latches, and toggle the guide, before play goes on.
// idleFrames: half the frames take no time (a machine faster than the
// clock's millisecond).
PlayedGame playRandomGame(const Pit& pit, uint32_t seed, int32_t rank, bool menuTrips,
                          bool idleFrames = false) {
    RecordingHost host;
    host.rank = rank;
    SeededRandom random(1);
    SeededRandom player(seed * 7919u);
    Game g(host, random, 3, 3, 11, 9, Flat);
    ReplayRecorder recorder;
    random.reseed(seed);
    recorder.newGame(seed);
    g.restartGame(pit.width, pit.height, pit.depth, pit.level, pit.blockSet);
    KeyTable keys;
    PlayedGame played;
    while (g.inProgress != 0 && played.frames < 200000) {
        for (int32_t k : replayKeys) {
            if (player.next() % 8 == 0) setKeyDown(keys, k, keys.down[k] == 0);
            // A tap: pressed and released before the frame.
            if (player.next() % 40 == 0) {
                setKeyDown(keys, k, true);
                setKeyDown(keys, k, false);
            }
        }
        if (menuTrips && player.next() % 400 == 0) {
            recorder.pause();
            for (int32_t n = player.next() % 6; n > 0; --n) {
                for (int32_t k : menuKeys) {
                    setKeyDown(keys, k, player.next() % 2 == 0);
                    keyFires(keys, k);
                }
                clearPresses(keys);
            }
            g.guideOn = player.next() % 2;
        }
        const bool idle = idleFrames && player.next() % 2 == 0;
        recorder.playFrame(g, keys, idle ? 0u : static_cast<uint32_t>(player.next() % 60));
        clearPresses(keys);
        ++played.frames;
    }
    EXPECT_TRUE(recorder.ended());
    played.replay = recorder.replay();
    played.score = g.score;
    played.cells = g.cells;
    return played;
}

const Pit pits[] = {
    {3, 3, 6, 9, Flat}, {4, 4, 11, 3, Simple}, {5, 3, 8, 0, Complex}, {7, 7, 18, 9, Complex},
};

TEST(Replay, RecordedGamesPlayAgainToTheirScoreAndPit) {
    for (const Pit& pit : pits) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            for (bool menuTrips : {false, true}) {
                SCOPED_TRACE(::testing::Message() << pit.width << "x" << pit.height << "x"
                                                  << pit.depth << " set " << pit.blockSet
                                                  << " seed " << seed << " menu " << menuTrips);
                const int32_t rank = seed == 2 ? 0 : -1;
                PlayedGame played = playRandomGame(pit, seed, rank, menuTrips);
                const Replay& replay = played.replay;
                EXPECT_EQ(replay.score, played.score);
                EXPECT_EQ(replay.pitCheck, pitCheckOf(played.cells));
                EXPECT_EQ(replay.entered, rank >= 0 ? 1 : 0);
                EXPECT_EQ(std::make_tuple(replay.width, replay.height, replay.depth, replay.level,
                                          replay.blockSet),
                          std::make_tuple(pit.width, pit.height, pit.depth, pit.level,
                                          pit.blockSet));
                const ReplayCheck check = checkReplay(replay);
                EXPECT_TRUE(check.matches);
                EXPECT_EQ(check.score, played.score);
                EXPECT_EQ(check.endStep + 1, replay.steps.size());
            }
        }
    }
}

// The reader takes one encoding of a game and refuses steps that change
// nothing; whatever the frames, the recorder writes none of them.
TEST(Replay, RecordedGamesReadBackAsTheyWereRecorded) {
    for (const Pit& pit : pits) {
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(::testing::Message() << pit.width << "x" << pit.height << "x"
                                              << pit.depth << " seed " << seed);
            const PlayedGame played = playRandomGame(pit, seed, -1, seed != 2, true);
            Replay read;
            const ReplayReading reading = decodeReplay(encodeReplay(played.replay), read);
            ASSERT_EQ(reading.problem, ReplayFine) << reading.what;
            EXPECT_EQ(read.steps.size(), played.replay.steps.size());
            EXPECT_TRUE(checkReplay(read).matches);
            EXPECT_EQ(checkReplay(read).score, played.score);
        }
    }
}

std::string restRecord(const Replay& replay, size_t* rests = nullptr) {
    std::string record;
    size_t parts = 0;
    const ReplayCheck check = checkReplay(replay, nullptr, [&](const std::string& part) {
        record += part;
        ++parts;
    });
    EXPECT_TRUE(check.matches) << "a record is worth keeping only for a game that proves";
    if (rests != nullptr) *rests = parts - 1;
    return record;
}

// Split a step of frames with no keys into two, the first of 1 ms: where no
// fall falls between them, the game goes as before.
Replay splitWait(const Replay& r, size_t from) {
    for (size_t i = from; i < r.steps.size(); ++i) {
        const ReplayStep& step = r.steps[i];
        if (step.kind != ReplayFrames || step.fallTime < 2) continue;
        Replay split = r;
        ReplayStep first = step;
        first.fallTime = 1;
        split.steps[i].fallTime -= 1;
        split.steps.insert(split.steps.begin() + static_cast<std::ptrdiff_t>(i), first);
        if (checkReplay(split).matches) return split;
    }
    ADD_FAILURE() << "no step splits without changing the game";
    return r;
}

// The record knows a game by where its pieces rest: copies that time, split
// or end it otherwise give the same bytes, other games other bytes.
TEST(Replay, TheRestRecordIsTheSameForEveryReplayOfOneGame) {
    const PlayedGame played = playRandomGame({4, 4, 11, 3, Simple}, 7, -1, true);
    size_t rests = 0;
    const std::string record = restRecord(played.replay, &rests);
    EXPECT_GT(rests, 5u);
    EXPECT_EQ(record.compare(0, 9, restRecordHeader(played.replay)), 0);

    Replay entered = played.replay;
    entered.entered = 1;
    entered.score = checkReplay(entered).score;
    const Replay sameGames[] = {splitWait(played.replay, 1),
                                splitWait(played.replay, played.replay.steps.size() / 2),
                                entered};
    for (const Replay& copy : sameGames) {
        EXPECT_NE(encodeReplay(copy), encodeReplay(played.replay));
        EXPECT_EQ(restRecord(copy), record);
    }
    // The same pit and seed played otherwise (no trips to the menu change
    // the keys), another seed, another pit.
    const Replay otherGames[] = {playRandomGame({4, 4, 11, 3, Simple}, 7, -1, false).replay,
                                 playRandomGame({4, 4, 11, 3, Simple}, 8, -1, true).replay,
                                 playRandomGame({5, 4, 11, 3, Simple}, 7, -1, true).replay};
    for (const Replay& other : otherGames) EXPECT_NE(restRecord(other), record);
}

TEST(Replay, FramesThatOnlyAddFallTimeAreKeptAsOneStep) {
    // Keys change about every fourth frame here; a run of frames with the
    // same keys and no fall step is one step however long it is.
    PlayedGame played = playRandomGame({4, 4, 11, 3, Simple}, 5, -1, false);
    EXPECT_LT(static_cast<int64_t>(played.replay.steps.size()), played.frames);
    // Held keys, no presses: long runs become single steps.
    RecordingHost host;
    SeededRandom random(8);
    Game g(host, random, 4, 4, 11, 1, Flat);
    g.inProgress = 1;
    ReplayRecorder recorder;
    recorder.newGame(8);
    KeyTable keys;
    for (int32_t frame = 0; frame < 1000; ++frame) recorder.playFrame(g, keys, 1);
    // 1000 ms at level 1 (1800 ms a layer): no fall step, one resume and one
    // run of frames.
    ASSERT_EQ(recorder.replay().steps.size(), 2u);
    EXPECT_EQ(recorder.replay().steps[1].fallTime, 1000u);
    EXPECT_EQ(recorder.replay().playTime(), 1000u);
}

TEST(Replay, AReplayThatDiffersFromItsGameDoesNotMatch) {
    const PlayedGame played = playRandomGame({4, 4, 11, 3, Simple}, 7, -1, true);
    ASSERT_TRUE(checkReplay(played.replay).matches);
    const struct {
        const char* what;
        void (*change)(Replay&);
    } changes[] = {
        {"another seed", [](Replay& r) { r.seed += 1; }},
        {"another score", [](Replay& r) { r.score += 1; }},
        {"another pit", [](Replay& r) { r.pitCheck ^= 1; }},
        {"the table's answer", [](Replay& r) { r.entered ^= 1; }},
        {"a new piece in the middle", [](Replay& r) {
             // n (the last bit) pressed afresh: the next piece is drawn early.
             const uint16_t n = 1u << (ReplayKeyCount - 1);
             for (size_t i = r.steps.size() / 2; i < r.steps.size(); ++i) {
                 const ReplayStep& before = r.steps[i - 1];
                 if (r.steps[i].kind == ReplayFrames && before.kind == ReplayFrames &&
                     ((r.steps[i].keys | before.keys) & n) == 0) {
                     r.steps[i].keys |= n;
                     break;
                 }
             }
         }},
        {"the last step lost", [](Replay& r) { r.steps.pop_back(); }},
        {"a step more", [](Replay& r) { r.steps.push_back(r.steps.back()); }},
        {"half the time", [](Replay& r) {
             for (ReplayStep& s : r.steps) s.fallTime /= 2;
         }},
    };
    for (const auto& c : changes) {
        Replay changed = played.replay;
        c.change(changed);
        EXPECT_FALSE(checkReplay(changed).matches) << c.what;
    }
}

}  // namespace
