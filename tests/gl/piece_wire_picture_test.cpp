// The wire drawn one stippled line per distinct edge shows the picture of the
// documented drawing, face outline by face outline: whole frames, colour and
// depth, over pieces of every shape in every turn, pit sizes and window sizes,
// compared pixel by pixel.
#include <GL/gl.h>

#include <random>
#include <string>

#include "game/game_recorder.h"
#include "game/shape_catalogue.h"
#include "gl/gl_window.h"
#include "gl/picture.h"
#include "platform/video.h"
#include "render/grid.h"
#include "render/scene.h"
#include "support/reference_piece_wire.h"

namespace {

struct Frame {
    gltest::Picture colour;
    std::vector<uint32_t> depth;
};

Frame readFrame() {
    Frame frame;
    frame.colour = gltest::readPicture();
    frame.depth.resize(static_cast<size_t>(frame.colour.width) * frame.colour.height);
    glReadPixels(0, 0, frame.colour.width, frame.colour.height, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, frame.depth.data());
    return frame;
}

// The depths the drop guide is tested against after the wire.
::testing::AssertionResult sameDepths(const Frame& drawn, const Frame& reference) {
    int differing = 0;
    for (size_t n = 0; n < drawn.depth.size(); n++) differing += drawn.depth[n] != reference.depth[n];
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " depths differ";
}

struct WindowSize {
    int width, height;
};

class PieceWirePictureTest : public GLTest {
protected:
    // The whole frame both ways, from the same start-up state, in a window
    // of the given size.
    void expectSameFrame(WindowSize window) {
        compileGridList(g.pit);
        Frame frames[2];
        for (int ours = 0; ours < 2; ours++) {
            gltest::resetGLState();
            resizeView(window.width, window.height);
            drawScene(g, gltest::assets(), drawSettled,
                      ours == 1 ? drawPieceWire : drawPieceWireReference);
            frames[ours] = readFrame();
        }
        gltest::resetGLState();
        EXPECT_TRUE(gltest::samePicture(frames[1].colour, frames[0].colour, 0));
        EXPECT_TRUE(sameDepths(frames[1], frames[0]));
    }

    void placePiece(int32_t shape, const std::vector<int32_t>& turns, Point3 move) {
        const Shape& s = ShapeCatalogue::shapes[shape];
        g.piece.buildPiece(s.moves, s.moveCount, g.pit);
        for (int32_t code : turns) g.piece.rotatePiece(code, g.pit);
        g.piece.movePiece(move.x, move.y, move.z, g.pit);
    }

    RecordingHost host;
    ScriptedRandom random{ScriptedRandom::allShapes()};
    Game g{host, random, 3, 3, 11, 1, Flat};
};

const WindowSize windowSizes[] = {{640, 480}, {517, 389}, {320, 240}, {640, 211}, {251, 480}};

}  // namespace

TEST_F(PieceWirePictureTest, RandomPiecesShowTheDocumentedPicture) {
    std::mt19937 generator(23);
    for (int n = 0; n < 400; n++) {
        const int32_t width = 3 + generator() % 5, height = 3 + generator() % 5;
        const int32_t depth = 6 + generator() % 13;
        g.restartGame(width, height, depth, 1, Complex);
        for (int32_t z = 2; z < depth; z++) {
            for (int32_t x = 0; x < height; x++) {
                for (int32_t y = 0; y < width; y++) setCell(g, x, y, z, generator() % 3 == 0);
            }
        }
        std::vector<int32_t> turns;
        for (unsigned t = generator() % 4; t > 0; t--) turns.push_back(generator() % 6);
        const int32_t shape = generator() % ShapeCatalogue::shapeCount;
        placePiece(shape, turns, {static_cast<int32_t>(generator() % 7),
                                  static_cast<int32_t>(generator() % 7),
                                  static_cast<int32_t>(generator() % depth)});
        g.guideOn = generator() % 2;
        const WindowSize window = windowSizes[generator() % 5];
        SCOPED_TRACE(testing::Message() << "case " << n << ": pit " << width << " x " << height
                                        << " x " << depth << ", shape " << shape << ", at ("
                                        << g.piece.x << ", " << g.piece.y << ", " << g.piece.z
                                        << "), window " << window.width << " x " << window.height);
        expectSameFrame(window);
        if (HasFailure() && getenv("WIRE_STOP")) return;
    }
}
