// Removing full layers: which one, how the layers above move, what is heard.
#include <gtest/gtest.h>

#include "game_recorder.h"

namespace {

// A 3 x 4 pit, 8 layers deep, whose single-cube pieces play no part.
struct ClearingPit {
    // The host and the random source stand before the game because members are built in
    // declaration order and the game is constructed from both.
    RecordingHost host;
    ScriptedRandom random{{0}};
    Game g{host, random, 4, 3, 8, 2, Flat};
};

TEST(ClearOneLayer, LayerWithAHoleIsNotFull) {
    ClearingPit t;
    t.g.soundOn = 1;
    fillLayer(t.g, 7);
    // The two holes sit in opposite corners, (2, 3) here and (0, 0) in layer 6, so a search that
    // skipped the first or last cell of a layer would wrongly find one full.
    setCell(t.g, 2, 3, 7, 0);
    fillLayer(t.g, 6);
    setCell(t.g, 0, 0, 6, 0);
    setCell(t.g, 1, 1, 5);
    const std::vector<int32_t> before = t.g.cells;
    EXPECT_EQ(t.g.clearOneLayer(), 0);
    EXPECT_EQ(t.g.cells, before);
    EXPECT_TRUE(t.host.sounds.empty());
    EXPECT_EQ(t.host.printed, "");
}

TEST(ClearOneLayer, EmptyPitHasNothingToClear) {
    ClearingPit t;
    EXPECT_EQ(t.g.clearOneLayer(), 0);
    EXPECT_EQ(settledCount(t.g), 0);
    EXPECT_EQ(t.host.printed, "") << "an empty pit is only praised when a removal empties it";
}

TEST(ClearOneLayer, BottomLayerGoesAndEverythingAboveDropsOne) {
    ClearingPit t;
    t.g.soundOn = 1;
    fillLayer(t.g, 7);
    // Depth grows downward, so a cube that drops one layer goes from z to z + 1. The cubes at (2,
    // 3, 6) and (2, 3, 5) are stacked to show that neither overwrites the other as they move to 7
    // and 6.
    setCell(t.g, 0, 0, 6);
    setCell(t.g, 2, 3, 6);
    setCell(t.g, 2, 3, 5);
    setCell(t.g, 1, 2, 2);
    EXPECT_EQ(t.g.clearOneLayer(), 1);
    // The 12 cubes of the full layer are gone and the four loose ones remain.
    EXPECT_EQ(settledCount(t.g), 4);
    EXPECT_EQ(cellAt(t.g, 0, 0, 7), 1);
    EXPECT_EQ(cellAt(t.g, 2, 3, 7), 1);
    EXPECT_EQ(cellAt(t.g, 2, 3, 6), 1);
    EXPECT_EQ(cellAt(t.g, 1, 2, 3), 1);
    EXPECT_EQ(t.host.sounds, std::vector<SoundEffect>{SoundEffect::RowDone});
    EXPECT_EQ(t.host.printed, "");
    // Layer 7 now holds only the two cubes that came down from layer 6, so it is not full.
    EXPECT_EQ(t.g.clearOneLayer(), 0);
}

TEST(ClearOneLayer, TwoFullLayersGoOnePerCallNearestTheOpeningFirst) {
    ClearingPit t;
    t.g.soundOn = 1;
    fillLayer(t.g, 4);
    fillLayer(t.g, 7);
    setCell(t.g, 1, 1, 3);  // above both full layers
    setCell(t.g, 2, 0, 5);  // between them
    setCell(t.g, 0, 3, 6);

    EXPECT_EQ(t.g.clearOneLayer(), 1);
    // Layer 4 went: the cube above it came down one; the layers below it,
    // the full layer 7 too, kept their place.
    std::vector<int32_t> expected(t.g.cells.size(), 0);
    // The lambda holds expected by reference, so it still marks the right vector after the refill
    // below.
    auto mark = [&](int32_t x, int32_t y, int32_t z) { expected[t.g.pit.cellIndex(x, y, z)] = 1; };
    mark(1, 1, 4);
    mark(2, 0, 5);
    mark(0, 3, 6);
    for (int32_t x = 0; x < 3; ++x) {
        for (int32_t y = 0; y < 4; ++y) mark(x, y, 7);
    }
    EXPECT_EQ(t.g.cells, expected);

    // Layer 7 goes this time, and all three loose cubes lie above it, so each moves down one: z 4,
    // 5, 6 become 5, 6, 7.
    EXPECT_EQ(t.g.clearOneLayer(), 1);
    std::fill(expected.begin(), expected.end(), 0);
    mark(1, 1, 5);
    mark(2, 0, 6);
    mark(0, 3, 7);
    EXPECT_EQ(t.g.cells, expected);

    EXPECT_EQ(t.g.clearOneLayer(), 0);
    // Three cubes outlast the second removal, so it too sounds RowDone and not LastRow.
    EXPECT_EQ(t.host.sounds, (std::vector<SoundEffect>{SoundEffect::RowDone, SoundEffect::RowDone}));
}

TEST(ClearOneLayer, EmptyingThePitSaysWellDone) {
    for (int32_t soundOn : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << "soundOn " << soundOn);
        ClearingPit t;
        t.g.soundOn = soundOn;
        fillLayer(t.g, 5);
        EXPECT_EQ(t.g.clearOneLayer(), 1);
        EXPECT_EQ(settledCount(t.g), 0);
        // The text is printed with sound on or off; only the effect depends on soundOn.
        EXPECT_EQ(t.host.printed, "Well Done\n");
        if (soundOn != 0) {
            EXPECT_EQ(t.host.sounds, std::vector<SoundEffect>{SoundEffect::LastRow});
        } else {
            EXPECT_TRUE(t.host.sounds.empty());
        }
    }
}

TEST(ClearOneLayer, EarlierTextGoesOutBeforeTheNextSearch) {
    ClearingPit t;
    fillLayer(t.g, 6);
    fillLayer(t.g, 7);
    EXPECT_EQ(t.g.clearOneLayer(), 1);
    EXPECT_EQ(t.g.clearOneLayer(), 1);
    EXPECT_EQ(t.g.clearOneLayer(), 0);
    // Each call flushes first, even the last, which removes nothing. The second call empties the
    // pit and prints after its own flush, so the third call's flush is the one that follows the
    // text.
    EXPECT_EQ(t.host.events,
              (std::vector<std::string>{"flush", "flush", "print:Well Done\n", "flush"}));
}

TEST(ClearOneLayer, ClearingNeverScores) {
    ClearingPit t;
    // Nonzero starting values would reveal a reset to zero as well as an added score.
    t.g.score = 57;
    t.g.levelProgress = 200;
    fillLayer(t.g, 6);
    fillLayer(t.g, 7);
    while (t.g.clearOneLayer() != 0) {
    }
    EXPECT_EQ(t.g.score, 57);
    EXPECT_EQ(t.g.level, 2);
    EXPECT_EQ(t.g.levelProgress, 200);
}

}  // namespace
