// The keys of play: moves, turns, the drop and a new piece, once per press.
#include <gtest/gtest.h>

#include <initializer_list>

#include "game_recorder.h"

namespace {

// One frame of play input with exactly these keys held.
void frame(Game& g, KeyTable& keys, std::initializer_list<int32_t> held) {
    for (int32_t& d : keys.down) d = 0;
    for (int32_t k : held) keys.down[k] = 1;
    g.handlePlayInput(keys);
}

struct PlayPit {
    RecordingHost host;
    ScriptedRandom random;
    Game g;
    KeyTable keys;

    explicit PlayPit(int32_t shape, int32_t blockSet = Simple)
        : random({shape}), g(host, random, 5, 5, 10, 1, blockSet) {
        g.inProgress = 1;
    }
};

TEST(HandlePlayInput, HeldKeyMovesOneColumnOnly) {
    PlayPit t(0);
    t.g.piece.x = 3;
    t.g.piece.y = 2;
    t.g.piece.z = 4;
    for (int32_t n = 0; n < 4; ++n) frame(t.g, t.keys, {KeyLeft});
    EXPECT_EQ(t.g.piece.x, 2);
    frame(t.g, t.keys, {});
    frame(t.g, t.keys, {KeyLeft});
    EXPECT_EQ(t.g.piece.x, 1) << "a fresh press moves again";
}

TEST(HandlePlayInput, MovesAndTheirTakingBack) {
    const struct {
        const char* what;
        int32_t key2;  // a second key in the same frame, or 0
        int32_t key;
        int32_t startX, startY;
        int32_t settledX, settledY, settledZ;  // -1: none
        int32_t x, y;
    } cases[] = {
        {"up", 0, KeyUp, 2, 2, -1, 0, 0, 2, 3},
        {"down", 0, KeyDown, 2, 2, -1, 0, 0, 2, 1},
        {"left", 0, KeyLeft, 2, 2, -1, 0, 0, 1, 2},
        {"right", 0, KeyRight, 2, 2, -1, 0, 0, 3, 2},
        {"up and left together", KeyUp, KeyLeft, 2, 2, -1, 0, 0, 1, 3},
        {"left against the wall", 0, KeyLeft, 0, 2, -1, 0, 0, 0, 2},
        {"left onto a settled cube is taken back", 0, KeyLeft, 2, 2, 1, 2, 5, 2, 2},
        {"down onto a settled cube is taken back", 0, KeyDown, 2, 2, 2, 1, 5, 2, 2},
        // Only what lies under the piece counts, not what it would overlap.
        {"left into a settled cube of its own layer", 0, KeyLeft, 2, 2, 1, 2, 4, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayPit t(0);
        t.g.piece.x = c.startX;
        t.g.piece.y = c.startY;
        t.g.piece.z = 4;
        if (c.settledX >= 0) setCell(t.g, c.settledX, c.settledY, c.settledZ);
        if (c.key2 != 0) {
            frame(t.g, t.keys, {c.key, c.key2});
        } else {
            frame(t.g, t.keys, {c.key});
        }
        EXPECT_EQ(t.g.piece.x, c.x);
        EXPECT_EQ(t.g.piece.y, c.y);
        EXPECT_EQ(t.g.piece.z, 4);
    }
}

TEST(HandlePlayInput, EachTurnKeyTurnsByItsCode) {
    const struct {
        int32_t key, code;
    } cases[] = {{'q', 0}, {'a', 1}, {'w', 2}, {'s', 3}, {'e', 4}, {'d', 5}};
    for (const auto& c : cases) {
        PlayPit t(16);  // an L of five, four along x
        t.g.piece.z = 6;
        Piece expected = t.g.piece;
        expected.rotatePiece(c.code, t.g.pit);
        frame(t.g, t.keys, {c.key});
        for (int32_t v = 0; v < 125; ++v) {
            ASSERT_EQ(t.g.piece.voxels[v], expected.voxels[v]) << "key " << char(c.key);
        }
        EXPECT_EQ(t.g.piece.z, expected.z);
    }
}

TEST(HandlePlayInput, BarTurnedUprightStandsBelowTheTop) {
    PlayPit t(3);  // a bar of four along y, in the top layer
    ASSERT_EQ(t.g.piece.z, 0);
    frame(t.g, t.keys, {'q'});
    EXPECT_EQ(std::make_tuple(t.g.piece.sizeX, t.g.piece.sizeY, t.g.piece.sizeZ),
              std::make_tuple(1, 1, 4));
    EXPECT_EQ(t.g.piece.z, 4);
}

TEST(HandlePlayInput, TurnThatWouldRestIsTakenBackAndZRestored) {
    // Upright, the bar's lowest cube would stand in layer 4 on the cube in
    // layer 5: the turn is undone and the bar goes back to layer 0.
    PlayPit t(3);
    setCell(t.g, 0, 0, 5);
    const Piece before = t.g.piece;
    frame(t.g, t.keys, {'q'});
    for (int32_t v = 0; v < 125; ++v) {
        ASSERT_EQ(t.g.piece.voxels[v], before.voxels[v]) << "voxel " << v;
    }
    EXPECT_EQ(std::make_tuple(t.g.piece.x, t.g.piece.y, t.g.piece.z), std::make_tuple(0, 0, 0));
    EXPECT_EQ(settledCount(t.g), 1) << "nothing lands from a turn";
}

TEST(HandlePlayInput, TurnTakenBackAfterAnotherTurnOfTheFrameKeepsThePieceInThePit) {
    // q stands the bar upright (z 4); w would lay it along x onto the cube at
    // (1, 0, 5) and is taken back. The bar stays upright where q put it: its
    // layer from the frame's start would leave three cubes above the opening.
    PlayPit t(3);
    setCell(t.g, 1, 0, 5);
    frame(t.g, t.keys, {'q', 'w'});
    EXPECT_EQ(std::make_tuple(t.g.piece.sizeX, t.g.piece.sizeY, t.g.piece.sizeZ),
              std::make_tuple(1, 1, 4));
    EXPECT_EQ(t.g.piece.z, 4);
}

TEST(HandlePlayInput, SpaceDropsAndNewPieceClearsIt) {
    PlayPit t(0, Flat);
    frame(t.g, t.keys, {KeySpace});
    EXPECT_EQ(t.g.dropping, 1);
    frame(t.g, t.keys, {});
    frame(t.g, t.keys, {KeySpace, 'n'});
    EXPECT_EQ(t.g.dropping, 0) << "the new piece comes after the drop key";
}

TEST(HandlePlayInput, NewPieceReplacesTheOldOneWithoutTrace) {
    PlayPit t(0, Flat);
    t.random = ScriptedRandom({0, 6});
    t.g.piece.x = 3;
    t.g.piece.z = 7;
    t.g.fallElapsed = 600;
    t.g.score = 9;
    frame(t.g, t.keys, {'n'});
    EXPECT_EQ(shapeOf(t.g.piece), 0);
    EXPECT_EQ(std::make_tuple(t.g.piece.x, t.g.piece.y, t.g.piece.z), std::make_tuple(0, 0, 0));
    EXPECT_EQ(settledCount(t.g), 0);
    EXPECT_EQ(t.g.score, 9);
    EXPECT_EQ(t.g.fallElapsed, 600u) << "the time gathered carries over to the new piece";
    frame(t.g, t.keys, {'n'});
    EXPECT_EQ(shapeOf(t.g.piece), 0) << "still held: no second piece";
    frame(t.g, t.keys, {});
    frame(t.g, t.keys, {'n'});
    EXPECT_EQ(shapeOf(t.g.piece), 6);
}

}  // namespace
