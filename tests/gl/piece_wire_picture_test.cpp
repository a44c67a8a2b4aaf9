// The wire drawn one stippled line per distinct edge shows the picture of the
// documented drawing, face outline by face outline: whole frames, colour and
// depth, over pieces of every shape in every turn, pit sizes and window sizes,
// compared pixel by pixel.
#include <GL/gl.h>

#include <cstdlib>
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
    // of the given size: the documented drawing; then the piece's first
    // frame, where its lines are drawn; its second, where they are kept; its
    // third, where the kept wire is laid over the scene again; and the
    // documented drawing once more, which nothing kept may have changed.
    void expectSameFrame(WindowSize window) { expectSameFrame(window, wire); }
    void expectSameFrame(WindowSize window, PieceWire& drawnBy) {
        compileGridList(gltest::caches().grid, g.pit);
        const PieceWireDrawing program = [&](const Piece& piece, const PitGeometry& pit) {
            drawnBy.draw(piece, pit);
        };
        const PieceWireDrawing drawings[] = {drawPieceWireReference, program, program, program,
                                             drawPieceWireReference};
        const char* names[] = {"", "the piece's first frame", "the frame its wire is kept",
                               "a frame the piece stands still",
                               "the documented drawing after the kept wire"};
        Frame frames[5];
        gltest::resizeTestWindow(window.width, window.height);
        for (int n = 0; n < 5; n++) {
            gltest::resetGLState();
            resizeView(window.width, window.height);
            drawScene(g, gltest::assets(), gltest::caches().grid,
                      [](const Game& game) { drawSettled(gltest::caches().settled, game); },
                      drawings[n]);
            frames[n] = readFrame();
        }
        gltest::resizeTestWindow(640, 480);
        gltest::resetGLState();
        for (int n = 1; n < 5; n++) {
            SCOPED_TRACE(names[n]);
            EXPECT_TRUE(gltest::samePicture(frames[n].colour, frames[0].colour, 0));
            EXPECT_TRUE(sameDepths(frames[n], frames[0]));
        }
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

// The 24 ways a piece can face: each of six faces turned toward +z (by no
// turn, a quarter or half turn about x, or a quarter turn about y either
// way), then turned about z none to three times.
std::vector<std::vector<int32_t>> allOrientations() {
    const std::vector<std::vector<int32_t>> up = {{}, {0}, {0, 0}, {1}, {2}, {3}};
    std::vector<std::vector<int32_t>> result;
    for (const auto& u : up) {
        for (int32_t quarter = 0; quarter < 4; quarter++) {
            std::vector<int32_t> turns = u;
            turns.insert(turns.end(), static_cast<size_t>(quarter), 4);
            result.push_back(turns);
        }
    }
    return result;
}

struct PlacedCase {
    const char* name;
    int32_t width, height, depth;  // the pit
    int32_t shape;
    Point3 move;             // from where the shape is built
    std::vector<Point3> settled;  // (x, y, layer)
    int32_t guideOn;
};

const PlacedCase placedCases[] = {
    {"the play frame's pit, one cube at the opening", 4, 4, 11, 0, {0, 0, 0}, {}, 1},
    {"one cube in the far corner of the floor", 3, 3, 11, 0, {9, 9, 20}, {}, 1},
    {"a bar of four across the opening", 7, 7, 18, 3, {0, 3, 0}, {}, 0},
    {"the largest pit, a complex piece mid-way", 7, 7, 18, 30, {2, 2, 8}, {}, 1},
    {"the smallest pit, deepest layer", 3, 3, 6, 5, {0, 0, 5}, {}, 1},
    {"resting on settled cubes: guide drawn over the wire", 4, 4, 11, 2, {1, 1, 7},
     {{1, 1, 8}, {2, 1, 8}, {1, 2, 8}, {2, 2, 8}, {3, 3, 8}}, 1},
    {"beside settled cubes that share its edges", 5, 5, 10, 3, {1, 0, 6},
     {{0, 0, 6}, {1, 1, 6}, {2, 0, 7}, {0, 1, 5}}, 1},
    {"under an overhang", 5, 3, 12, 4, {0, 0, 9}, {{0, 0, 4}, {1, 0, 4}, {0, 1, 4}}, 1},
    {"a wide, shallow pit", 7, 3, 6, 6, {4, 1, 2}, {}, 1},
    {"a narrow, deep pit", 3, 7, 18, 7, {1, 4, 12}, {}, 1},
    // In the narrow and the flat windows the piece runs off the window's
    // border, where the renderer cuts its faces.
    {"at the pit's wall near the opening", 5, 5, 12, 7, {4, 0, 2}, {}, 1},
    {"in the near corner at the opening", 7, 7, 18, 10, {0, 0, 0}, {}, 0},
};

}  // namespace

// These tests run both through sdl12-compat's scaling layer, its default and
// what fullscreen uses, where the game's framebuffer 0 is the layer's
// offscreen buffer, and straight to the window, as a windowed game draws,
// where Mesa draws upside down.
TEST_F(PieceWirePictureTest, TheFramesAreDrawnWhereTheRunAsks) {
    const char* scaling = getenv("SDL12COMPAT_OPENGL_SCALING");
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer == 0, scaling != nullptr && std::string(scaling) == "0")
        << "SDL12COMPAT_OPENGL_SCALING=" << (scaling != nullptr ? scaling : "(unset)");
}

// Every shape in each of its 24 ways of facing would be 840 frames; every
// shape unturned and after each single turn, and one shape of every set in
// all 24, cover each turn of each cube's faces.
TEST_F(PieceWirePictureTest, EveryShapeInItsTurnsShowsTheDocumentedPicture) {
    g.restartGame(5, 5, 12, 1, Complex);
    std::vector<std::pair<int32_t, std::vector<int32_t>>> cases;
    for (int32_t shape = 0; shape < ShapeCatalogue::shapeCount; shape++) {
        cases.push_back({shape, {}});
        for (int32_t code = 0; code < 6; code++) cases.push_back({shape, {code}});
    }
    for (int32_t shape : {8, 20, 34}) {
        for (const auto& turns : allOrientations()) cases.push_back({shape, turns});
    }
    int32_t n = 0;
    for (const auto& [shape, turns] : cases) {
        // Walked about the pit so that every column and several layers show.
        placePiece(shape, turns, {n % 5, (n / 5) % 5, 2 + n % 9});
        std::string turned;
        for (int32_t code : turns) turned += " " + std::to_string(code);
        SCOPED_TRACE(testing::Message() << "shape " << shape << ", turns" << turned << ", at ("
                                        << g.piece.x << ", " << g.piece.y << ", " << g.piece.z
                                        << ")");
        expectSameFrame(windowSizes[n % 5]);
        if (HasFailure()) return;
        n++;
    }
}

TEST_F(PieceWirePictureTest, PlacedPiecesShowTheDocumentedPictureInEveryWindow) {
    for (const PlacedCase& c : placedCases) {
        g.restartGame(c.width, c.height, c.depth, 1, Complex);
        for (const Point3& cell : c.settled) setCell(g, cell.x, cell.y, cell.z);
        placePiece(c.shape, {}, c.move);
        g.guideOn = c.guideOn;
        for (const WindowSize& window : windowSizes) {
            SCOPED_TRACE(testing::Message() << c.name << ", window " << window.width << " x "
                                            << window.height);
            expectSameFrame(window);
            if (HasFailure()) return;
        }
    }
}

// Random pits, cells, shapes, turns, places and windows: what the tables
// above do not think of.
TEST_F(PieceWirePictureTest, RandomPiecesShowTheDocumentedPicture) {
    std::mt19937 generator(23);
    for (int n = 0; n < 150; n++) {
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
        if (HasFailure()) return;
    }
}

// A piece at its spawn place has the same matrices in every pit of one
// depth; only the cells' size tells two such pits apart. So after a game
// left with its piece at spawn and its wire kept, a game in a wider pit whose
// first piece has the same shape shows that pit's wire from its first frame.
TEST_F(PieceWirePictureTest, AWireKeptInAnotherPitIsNotLaidOverANewOne) {
    const struct {
        const char* name;
        int32_t width, height;  // of the new pit; the old one is 4 x 4 x 11
    } cases[] = {{"a wider pit", 6, 4}, {"a longer pit", 4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g.restartGame(4, 4, 11, 1, Complex);
        placePiece(3, {}, {0, 0, 0});
        compileGridList(gltest::caches().grid, g.pit);
        for (int frame = 0; frame < 3; frame++) {  // drawn, kept, laid over
            gltest::resetGLState();
            resizeView(640, 480);
            drawScene(g, gltest::assets(), gltest::caches(), wire);
        }
        g.restartGame(c.width, c.height, 11, 1, Complex);
        placePiece(3, {}, {0, 0, 0});
        expectSameFrame({640, 480});
        if (HasFailure()) return;
    }
}

// While the piece stands still, its kept wire meets whatever each frame drew
// under it: cubes settled above it, which hide it, beside and below it, and
// the guide switched on and off.
TEST_F(PieceWirePictureTest, AStillPieceMeetsTheSceneOfEachFrame) {
    struct Scene {
        const char* name;
        std::vector<Point3> settled;  // (x, y, layer)
        int32_t guideOn;
    };
    const Scene scenes[] = {
        {"an empty pit", {}, 1},
        {"cubes above the piece hide part of it", {{1, 1, 3}, {2, 1, 3}, {2, 2, 2}}, 1},
        {"cubes below it, the guide resting on them", {{1, 1, 9}, {2, 1, 9}, {1, 2, 9}, {2, 2, 9}}, 1},
        {"cubes beside it, sharing its edges", {{0, 1, 6}, {3, 1, 6}, {1, 0, 5}}, 0},
        {"the empty pit again, the guide off", {}, 0},
    };
    g.restartGame(4, 4, 11, 1, Complex);
    placePiece(3, {0}, {1, 1, 5});
    for (const WindowSize& window : {windowSizes[0], windowSizes[4]}) {
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(testing::Message() << scene.name << ", window " << window.width << " x "
                                            << window.height);
            for (const Point3& cell : scene.settled) setCell(g, cell.x, cell.y, cell.z);
            g.guideOn = scene.guideOn;
            expectSameFrame(window);
            for (const Point3& cell : scene.settled) setCell(g, cell.x, cell.y, cell.z, 0);
            if (HasFailure()) return;
        }
    }
}

// Where keeping the wire is not proven, the plain lines are drawn in every
// frame (kept_wire_test.cpp), and they too show the documented picture.
TEST_F(PieceWirePictureTest, OnAnotherRendererThePlainLinesShowTheDocumentedPicture) {
    PieceWire plain([] { return GlRenderer{"AMD", "AMD Radeon RX 6600 (radeonsi, navi23)"}; });
    for (const PlacedCase& c : placedCases) {
        g.restartGame(c.width, c.height, c.depth, 1, Complex);
        for (const Point3& cell : c.settled) setCell(g, cell.x, cell.y, cell.z);
        placePiece(c.shape, {}, c.move);
        g.guideOn = c.guideOn;
        for (const WindowSize& window : {windowSizes[0], windowSizes[3]}) {
            SCOPED_TRACE(testing::Message() << c.name << ", window " << window.width << " x "
                                            << window.height);
            expectSameFrame(window, plain);
            if (HasFailure()) break;
        }
        if (HasFailure()) break;
    }
    plain.release();
}
