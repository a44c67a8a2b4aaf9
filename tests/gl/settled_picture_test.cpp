// The settled cubes drawn from their cached visible faces show the picture of
// the documented cube-by-cube drawing: whole frames of the worst pit and of
// random pits, guide on and off, compared pixel by pixel.
#include <GL/gl.h>

#include <random>
#include <string>

#include "game/game_recorder.h"
#include "game/worst_pit.h"
#include "gl/gl_window.h"
#include "gl/picture.h"
#include "render/grid.h"
#include "support/reference_settled_cubes.h"
#include "render/scene.h"

namespace {

// A face left out can change a pixel where edges of neighbouring cubes meet
// and the two drawings round differently; more than this many is a fault.
constexpr int allowedPixels = 16;

class SettledPictureTest : public GLTest {
protected:
    // The whole frame both ways, from the same start-up state.
    ::testing::AssertionResult sameFrame() {
        compileGridList(gltest::caches().grid, g.pit);
        gltest::resetGLState();
        drawScene(g, gltest::assets(), gltest::caches().grid, wire, drawSettledReference);
        const gltest::Picture reference = gltest::readPicture();
        gltest::resetGLState();
        drawScene(g, gltest::assets(), gltest::caches(), wire);
        return gltest::samePicture(gltest::readPicture(), reference, allowedPixels);
    }

    RecordingHost host;
    ScriptedRandom random{ScriptedRandom::allShapes()};
    Game g{host, random, 3, 3, 11, 1, Flat};
};

struct RandomPit {
    int32_t width, height, depth, blockSet;
    double filled;  // the share of cells settled in layers 2 and below
    unsigned seed;
};

const RandomPit randomPits[] = {
    {3, 3, 6, Flat, 0.5, 1},      {4, 4, 11, Simple, 0.3, 2},  {5, 7, 12, Complex, 0.7, 3},
    {7, 3, 18, Simple, 0.9, 4},   {6, 6, 9, Complex, 0.95, 5}, {7, 7, 18, Flat, 0.6, 6},
    {4, 6, 15, Complex, 0.8, 7},
};

// Random cells below the two top layers, and the piece somewhere in the pit.
void fillRandomly(Game& g, const RandomPit& p) {
    std::mt19937 generator(p.seed);
    std::uniform_real_distribution<double> share(0, 1);
    g.restartGame(p.width, p.height, p.depth, 3, p.blockSet);
    for (int32_t z = 2; z < p.depth; z++) {
        for (int32_t x = 0; x < g.pit.pitHeight; x++) {
            for (int32_t y = 0; y < g.pit.pitWidth; y++) {
                setCell(g, x, y, z, share(generator) < p.filled ? 1 : 0);
            }
        }
    }
    const int32_t dx = static_cast<int32_t>(generator() % 7);
    const int32_t dy = static_cast<int32_t>(generator() % 7);
    const int32_t dz = static_cast<int32_t>(generator() % static_cast<unsigned>(p.depth));
    g.piece.movePiece(dx, dy, dz, g.pit);
}

}  // namespace

TEST_F(SettledPictureTest, WorstPitShowsTheDocumentedPicture) {
    makeWorstPit(g);
    for (int32_t guide : {1, 0}) {
        SCOPED_TRACE(guide == 1 ? "guide on" : "guide off");
        g.guideOn = guide;
        EXPECT_TRUE(sameFrame());
    }
}

TEST_F(SettledPictureTest, RandomPitsShowTheDocumentedPicture) {
    for (const RandomPit& p : randomPits) {
        fillRandomly(g, p);
        for (int32_t guide : {1, 0}) {
            SCOPED_TRACE(testing::Message() << p.width << " x " << p.height << " x " << p.depth
                                            << ", block set " << p.blockSet << ", seed " << p.seed
                                            << (guide == 1 ? ", guide on" : ", guide off"));
            g.guideOn = guide;
            EXPECT_TRUE(sameFrame());
        }
    }
}

TEST_F(SettledPictureTest, ALandingAndAClearedLayerShowAtOnce) {
    // The faces are kept between frames: each change of the cells must reach
    // the very next frame, the same one the reference draws.
    fillRandomly(g, RandomPit{4, 4, 11, Simple, 0.6, 8});
    EXPECT_TRUE(sameFrame());
    setCell(g, 1, 1, 3);
    setCell(g, 2, 1, 3, 0);
    EXPECT_TRUE(sameFrame());
    fillLayer(g, 10);
    while (g.clearOneLayer() != 0) {
    }
    EXPECT_TRUE(sameFrame());
    g.restartGame(5, 3, 7, 3, Flat);
    setCell(g, 0, 0, 6);
    EXPECT_TRUE(sameFrame());
}
