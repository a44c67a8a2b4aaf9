// The fall step, landing, scoring, level rises and the end of a game.
#include <gtest/gtest.h>

#include "game_recorder.h"

namespace {

// Frames (counted from 1) in which the piece stepped one layer down.
std::vector<int32_t> fallFrames(Game& g, uint32_t frameDelta, int32_t frames) {
    std::vector<int32_t> steps;
    for (int32_t f = 1; f <= frames; ++f) {
        const int32_t z = g.piece.z;
        g.advanceFall(frameDelta);
        EXPECT_LE(g.piece.z - z, 1) << "at most one layer per frame";
        if (g.piece.z != z) steps.push_back(f);
    }
    return steps;
}

TEST(AdvanceFall, TimeBeyondTheIntervalIsLost) {
    // 1000 ms at level 0 with 16 ms frames: 63 frames make 1008 ms; the
    // 8 ms over are dropped, so the next step is 63 frames later again.
    RecordingHost host;
    ScriptedRandom random({0});
    Game g(host, random, 5, 5, 18, 0, Flat);
    ASSERT_EQ(g.fallInterval, 1000u);
    EXPECT_EQ(fallFrames(g, 16, 189), (std::vector<int32_t>{63, 126, 189}));
    EXPECT_EQ(g.piece.z, 3);
    EXPECT_EQ(g.fallElapsed, 0u);
}

TEST(AdvanceFall, DroppingFallsEvery50Milliseconds) {
    const struct {
        uint32_t frameDelta;
        std::vector<int32_t> steps;
    } cases[] = {
        {16, {4, 8, 12}},     // 64 ms per layer
        {100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},  // one layer per frame, never two
        {5000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        ScriptedRandom random({0});
        Game g(host, random, 5, 5, 18, 1, Flat);
        g.dropping = 1;
        EXPECT_EQ(fallFrames(g, c.frameDelta, 12), c.steps) << c.frameDelta << " ms frames";
    }
}

TEST(AdvanceFall, LongFrameMovesOneLayerOnly) {
    RecordingHost host;
    ScriptedRandom random({0});
    Game g(host, random, 5, 5, 18, 9, Flat);
    g.advanceFall(60000);
    EXPECT_EQ(g.piece.z, 1);
    EXPECT_EQ(g.fallElapsed, 0u);
}

TEST(AdvanceFall, EveryStepSearchesForFullLayers) {
    RecordingHost host;
    ScriptedRandom random({0});
    Game g(host, random, 5, 5, 18, 0, Flat);
    g.advanceFall(999);
    EXPECT_EQ(host.flushes, 0);
    g.advanceFall(1);
    EXPECT_EQ(host.flushes, 1);
}

// A Simple game at level 3 whose pieces are all shape 5 (three moves).
struct LandingGame {
    RecordingHost host;
    ScriptedRandom random{{5}};
    Game g{host, random, 5, 5, 10, 3, Simple};

    LandingGame() { g.inProgress = 1; }

    // Puts the piece one layer above the floor and lets it fall onto it.
    void landOnFloor() {
        g.piece.x = 1;
        g.piece.y = 1;
        g.piece.z = 8;
        g.advanceFall(g.fallInterval);
    }
};

TEST(SettlePiece, LandingWritesTheCubesScoresAndSpawns) {
    LandingGame t;
    t.g.soundOn = 1;
    t.g.score = 10;
    t.landOnFloor();
    EXPECT_EQ(cellAt(t.g, 1, 1, 9), 1);
    EXPECT_EQ(cellAt(t.g, 1, 2, 9), 1);
    EXPECT_EQ(cellAt(t.g, 2, 1, 9), 1);
    EXPECT_EQ(settledCount(t.g), 3);
    // (moves + 1)(level + 1) * set = 4 * 4 * 2; progress (moves + 1) * set.
    EXPECT_EQ(t.g.score, 42);
    EXPECT_EQ(t.g.levelProgress, 8);
    EXPECT_EQ(t.host.sounds, std::vector<SoundEffect>{SoundEffect::BlockHit});
    EXPECT_EQ(std::make_tuple(t.g.piece.x, t.g.piece.y, t.g.piece.z), std::make_tuple(0, 0, 0))
        << "a new piece at the top";
    EXPECT_TRUE(t.host.screens.empty());
    EXPECT_EQ(t.g.inProgress, 1);
}

TEST(SettlePiece, LandingIsSilentWithSoundOff) {
    LandingGame t;
    t.g.soundOn = 0;
    t.landOnFloor();
    EXPECT_EQ(settledCount(t.g), 3);
    EXPECT_TRUE(t.host.sounds.empty());
}

TEST(SettlePiece, NewPieceAfterALandingIsNotDropping) {
    LandingGame t;
    t.g.dropping = 1;
    t.g.piece.z = 8;
    t.g.advanceFall(50);
    EXPECT_EQ(settledCount(t.g), 3);
    EXPECT_EQ(t.g.dropping, 0);
}

TEST(SettlePiece, LevelRisesOnlyAbove250) {
    const struct {
        int32_t level, progress;
        int32_t levelAfter, progressAfter, points;
    } cases[] = {
        {3, 242, 3, 250, 32},  // exactly 250 stays
        {3, 243, 4, 0, 32},    // 251 rises; the points use the level before it
        {9, 250, 9, 0, 80},    // level 9 is the top, the progress still resets
    };
    for (const auto& c : cases) {
        LandingGame t;
        t.g.level = c.level;
        t.g.levelProgress = c.progress;
        t.landOnFloor();
        EXPECT_EQ(t.g.level, c.levelAfter) << "from " << c.level << "/" << c.progress;
        EXPECT_EQ(t.g.levelProgress, c.progressAfter) << "from " << c.level << "/" << c.progress;
        EXPECT_EQ(t.g.score, c.points);
        EXPECT_EQ(t.g.fallInterval, 1350u) << "a level rise does not speed the fall";
    }
}

TEST(SettlePiece, RestingInTheTopTwoLayersEndsTheGame) {
    // The first row is the boundary: a two-layer piece resting with its top in
    // layer 2 lands; with its top in layer 1 the game ends.
    const struct {
        int32_t zBeforeFall;
        bool ends;
    } cases[] = {{2, false}, {1, true}};
    for (const auto& c : cases) {
        RecordingHost host;
        ScriptedRandom random({22});  // a column of two cubes
        Game g(host, random, 5, 5, 10, 1, Complex);
        g.inProgress = 1;
        g.piece.z = c.zBeforeFall;
        setCell(g, 0, 0, c.zBeforeFall + 2);
        g.advanceFall(g.fallInterval);
        EXPECT_EQ(settledCount(g), c.ends ? 1 : 3) << "from z " << c.zBeforeFall;
        EXPECT_EQ(g.inProgress, c.ends ? 0 : 1) << "from z " << c.zBeforeFall;
        EXPECT_EQ(host.screens.size(), c.ends ? 1u : 0u) << "from z " << c.zBeforeFall;
    }
}

TEST(SettlePiece, GameOverAsksTheTableBeforeTheLastPoints) {
    const struct {
        int32_t rank;
        ScreenState screen;
        int32_t score;
    } cases[] = {
        {-1, HighScores, 100},  // not in the table: the score stays
        {0, NameEntry, 124},    // into the table: the last piece's 4 * 3 * 2 added
        {9, NameEntry, 124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rank " << c.rank);
        RecordingHost host;
        host.rank = c.rank;
        ScriptedRandom random({5});
        Game g(host, random, 5, 5, 10, 2, Simple);
        g.inProgress = 1;
        g.soundOn = 1;
        g.score = 100;
        setCell(g, 0, 0, 2);  // under the piece's corner cube once it falls to layer 1
        const int32_t flushesBefore = host.flushes;
        g.advanceFall(g.fallInterval);

        EXPECT_EQ(host.rankQueries, std::vector<int32_t>{100});
        EXPECT_EQ(host.screens, std::vector<ScreenState>{c.screen});
        EXPECT_EQ(g.score, c.score);
        EXPECT_EQ(g.inProgress, 0);
        EXPECT_EQ(settledCount(g), 1) << "the last piece is not written";
        EXPECT_TRUE(host.sounds.empty());
        EXPECT_EQ(shapeOf(g.piece), 5) << "no new piece";
        EXPECT_EQ(g.piece.z, 1) << "the piece stays where it came to rest";
        EXPECT_EQ(host.flushes, flushesBefore) << "no layer search after the end";
    }
}

TEST(SettlePiece, FilledLayerIsClearedAndEarnsNoPoints) {
    RecordingHost host;
    ScriptedRandom random({0});
    Game g(host, random, 3, 3, 4, 0, Flat);
    g.soundOn = 1;
    fillLayer(g, 3);
    setCell(g, 2, 2, 3, 0);
    g.piece.x = 2;
    g.piece.y = 2;
    g.piece.z = 2;
    g.advanceFall(g.fallInterval);
    EXPECT_EQ(settledCount(g), 0);
    EXPECT_EQ(g.score, 1) << "only the landing scores";
    EXPECT_EQ(g.levelProgress, 1);
    EXPECT_EQ(host.sounds, (std::vector<SoundEffect>{SoundEffect::BlockHit, SoundEffect::LastRow}));
    EXPECT_EQ(host.printed, "Well Done\n");
    EXPECT_EQ(host.flushes, 2) << "one search that removed the layer, one that found none";
}

}  // namespace
