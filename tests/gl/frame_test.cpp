// The frame: the scene of a known game as it shows on screen, the score line
// under every screen, and which screen's work runs.
#include <GL/gl.h>
#include <GL/glu.h>

#include <string>

#include "app/frame.h"
#include "app/program.h"
#include "app/program_host.h"
#include "game/game_recorder.h"
#include "game/screen_state.h"
#include "gl/gl_window.h"
#include "render/scene.h"
#include "screens/replay_watch.h"
#include "unit/replay_fixture.h"

using gltest::FeedbackVertex;
using gltest::near;
using gltest::Rgb;
using gltest::show;

namespace {

// The program's own host, so that the game compiles the real grid and its
// screen changes reach screenState.
class FrameTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        savedGame = program.game;
        savedScreen = program.screenState;
        program.game = &g;
        program.keys = KeyTable{};
        program.frameDelta = 0;
        // Shape 0, one cube, spawned in the corner column (0, 0) at the opening.
        EXPECT_EQ(g.piece.x, 0);
        EXPECT_EQ(g.piece.z, 0);
    }
    void TearDown() override {
        program.game = savedGame;
        program.screenState = savedScreen;
        program.keys = KeyTable{};
        GLTest::TearDown();
    }

    // The window pixel of a point given in the pit frame, as the frame places it.
    struct Pixel {
        int x, y;
    };
    static Pixel project(float px, float py, float pz) {
        GLdouble model[16], proj[16], wx, wy, wz;
        GLint viewport[4];
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(0, 0, -12.6f);
        glTranslatef(-2.5f, -2.5f, 0);
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glPopMatrix();
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, viewport);
        gluProject(px, py, pz, model, proj, viewport, &wx, &wy, &wz);
        return Pixel{static_cast<int>(wx), static_cast<int>(wy)};
    }

    Program& program = gltest::program();
    ScriptedRandom random{{0}};
    Game g{program.host, random, 3, 3, 11, 9, 1};
    Game* savedGame = nullptr;
    int32_t savedScreen = 0;
};

bool isGreen(const Rgb& p) {
    return p.g > 200 && p.r < 60 && p.b < 60;
}

const float cell = 5.0f / 3;      // a column of the 3 x 3 pit
const float layer = 10.0f / 11;   // a layer of the 11-layer pit

}  // namespace

TEST_F(FrameTest, SettledCubesShowInLayerColoursWithWhiteEdges) {
    setCell(g, 2, 2, 10);  // the floor layer: blue
    setCell(g, 1, 2, 9);   // the layer above: red
    drawScene(g, program.drawAssets, program.drawCaches, program.pieceWire);

    Pixel floorCube = project(2.5f * cell, 2.5f * cell, layer);
    Rgb p = gltest::readPixel(floorCube.x, floorCube.y);
    EXPECT_TRUE(near(p, 0, 0, 255)) << "floor cube " << show(p);
    Pixel above = project(1.5f * cell, 2.5f * cell, 2 * layer);
    p = gltest::readPixel(above.x, above.y);
    EXPECT_TRUE(near(p, 255, 0, 0)) << "cube above " << show(p);

    // The floor cube's upper face meets column 1 at x = 2 cells: a white
    // edge there, two pixels wide.
    Pixel edge = project(2 * cell, 2.5f * cell, layer);
    int white = 0;
    for (int dx = -3; dx <= 3; dx++) {
        Rgb q = gltest::readPixel(edge.x + dx, edge.y);
        if (q.r > 200 && q.g > 200 && q.b > 200) white++;
    }
    EXPECT_GE(white, 1) << "no white edge near " << edge.x << ", " << edge.y;
}

TEST_F(FrameTest, FallingPieceIsAGreenStippledWire) {
    drawScene(g, program.drawAssets, program.drawCaches, program.pieceWire);
    // The piece's upper face at the opening: its edge along x = 0, upright on
    // the screen. Down that edge every other pixel is green. (Edges that two
    // faces draw in opposite directions can fill each other's gaps.)
    Pixel from = project(0, 0.25f * cell, 10), to = project(0, 0.75f * cell, 10);
    ASSERT_GT(to.y - from.y, 20);
    int bestGreen = 0, adjacentGreens = 0;
    for (int x = from.x - 2; x <= from.x + 2; x++) {
        int green = 0, adjacent = 0;
        bool previous = false;
        for (int y = from.y; y < to.y; y++) {
            bool now = isGreen(gltest::readPixel(x, y));
            green += now ? 1 : 0;
            adjacent += (now && previous) ? 1 : 0;
            previous = now;
        }
        if (green > bestGreen) {
            bestGreen = green;
            adjacentGreens = adjacent;
        }
    }
    const int span = to.y - from.y;
    EXPECT_GE(bestGreen, span * 2 / 5) << "span " << span;
    EXPECT_LE(bestGreen, span * 3 / 5) << "span " << span;
    EXPECT_EQ(adjacentGreens, 0);
}

TEST_F(FrameTest, GuideIsBlendedOverWhatLiesBehindOnlyWhileGuideOnIsOne) {
    // A red cube in the second layer from the floor under the piece's column:
    // the guide rests on it, in layer 8.
    setCell(g, 0, 0, 9);
    Pixel centre = project(0.5f * cell, 0.5f * cell, 3 * layer);
    g.guideOn = 1;
    drawScene(g, program.drawAssets, program.drawCaches, program.pieceWire);
    Rgb p = gltest::readPixel(centre.x, centre.y);
    // Half (0.5, 0.5, 1) over half red.
    EXPECT_TRUE(near(p, 191, 64, 128)) << show(p);
    for (int32_t off : {0, 5}) {
        g.guideOn = off;
        drawScene(g, program.drawAssets, program.drawCaches, program.pieceWire);
        p = gltest::readPixel(centre.x, centre.y);
        EXPECT_TRUE(near(p, 255, 0, 0)) << "guideOn " << off << " " << show(p);
    }
}

TEST_F(FrameTest, ScoreLineIsDrawnUnderEveryScreen) {
    g.score = 56;
    for (int32_t screen : {int32_t{Playing}, int32_t{MenuScreen}, int32_t{HighScores}, int32_t{NameEntry}, int32_t{Help}, 7}) {
        SCOPED_TRACE(screen);
        program.screenState = screen;
        auto drawn = gltest::captureWindow([this] { renderFrame(program); });
        // 'S' from glyph set 1 (column 3, row 11) with its lower left corner
        // at x 480, y 0, in white.
        bool found = false;
        for (const auto& triangle : gltest::onlyKind(drawn, gltest::FeedbackPrimitive::Polygon)) {
            const FeedbackVertex& v = triangle.vertices[0];
            if (std::abs(v.x - 480) < 1e-3 && std::abs(v.y) < 1e-3 && v.s == 3.0f / 16 &&
                v.t == 4.0f / 16 && v.r == 1 && v.g == 1 && v.b == 1) {
                found = true;
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(FrameTest, EscapeDuringPlayOpensTheMenuOnceAndTheGameStaysInProgress) {
    g.restartGame(3, 3, 11, 9, 1);
    program.screenState = Playing;
    program.keys.down[KeyEscape] = 1;
    runScreenWork(program);
    EXPECT_EQ(program.screenState, MenuScreen);
    EXPECT_EQ(g.inProgress, 1);
    // Still held: the menu's own Escape (back to the game) needs a new press.
    runScreenWork(program);
    EXPECT_EQ(program.screenState, MenuScreen);
}

TEST_F(FrameTest, EscapeInTheFrameAGameEndsLeadsToTheMenu) {
    g.restartGame(3, 3, 11, 9, 1);
    g.piece = Piece();
    g.piece.voxels[0] = 1;
    g.piece.computeBounds();
    setCell(g, 0, 0, 2);  // the piece comes to rest in layer 1: the game ends
    program.screenState = Playing;
    program.keys.down[KeyEscape] = 1;
    program.frameDelta = g.fallInterval;
    runScreenWork(program);
    EXPECT_EQ(g.inProgress, 0);
    EXPECT_EQ(program.screenState, MenuScreen);
}

TEST_F(FrameTest, OnlyPlayingAdvancesTheGame) {
    g.restartGame(3, 3, 11, 9, 1);
    struct Case {
        int32_t screen;
        uint32_t elapsedAfter;
    };
    // 16 ms toward the level's 200 ms fall interval only while playing; the
    // menu and an unknown screen leave the game as it is.
    for (const Case& c : {Case{Playing, 16}, Case{MenuScreen, 0}, Case{9, 0}}) {
        SCOPED_TRACE(c.screen);
        g.fallElapsed = 0;
        g.piece.z = 0;
        program.screenState = c.screen;
        program.frameDelta = 16;
        runScreenWork(program);
        EXPECT_EQ(g.fallElapsed, c.elapsedAfter);
        EXPECT_EQ(g.piece.z, 0);
    }
    program.screenState = 9;
    program.frameDelta = 5000;
    program.keys.down[KeyEscape] = 1;
    runScreenWork(program);
    EXPECT_EQ(program.screenState, 9);
    EXPECT_EQ(g.fallElapsed, 0u);
}

namespace {

// The red lines of a picture: the grid's.
size_t redLines(const std::vector<gltest::FeedbackPrimitive>& drawn) {
    size_t count = 0;
    for (const auto& line : gltest::onlyKind(drawn, gltest::FeedbackPrimitive::Line)) {
        const FeedbackVertex& v = line.vertices[0];
        if (v.r > 0.9f && v.g < 0.1f && v.b < 0.1f) ++count;
    }
    return count;
}

// The grid lines a scene of that pit shows, drawn with caches of its own.
size_t gridLinesOf(int32_t width, int32_t height, int32_t depth) {
    RecordingHost host;
    ScriptedRandom random{{0}};
    Game scene{host, random, width, height, depth, 2, Flat};
    DrawCaches caches;
    compileGridList(caches.grid, scene.pit);
    PieceWire wire;
    const size_t lines = redLines(gltest::captureWindow(
        [&] { drawScene(scene, gltest::assets(), caches, wire); }));
    wire.release();
    return lines;
}

}  // namespace

TEST_F(FrameTest, AWatchedReplayShowsItsOwnGridAndTheGameKeepsItsOwn) {
    const size_t gameLines = gridLinesOf(3, 3, 11);
    const size_t replayLines = gridLinesOf(3, 3, 6);
    ASSERT_NE(gameLines, replayLines);
    ASSERT_EQ(startWatchingReplay(program.replayWatch, replayOf(7, 100), MenuScreen,
                                  program.screenState),
              1);
    EXPECT_EQ(redLines(gltest::captureWindow([this] { renderFrame(program); })), replayLines);
    program.frameDelta = 3600 * 1000;
    for (int frame = 0; frame < 1000 && program.screenState == WatchingReplay; ++frame) {
        renderFrame(program);
    }
    ASSERT_EQ(program.screenState, MenuScreen);
    EXPECT_EQ(redLines(gltest::captureWindow([this] { renderFrame(program); })), gameLines);
}
