// The drawing tests' entry: one real OpenGL window for the whole run.
#include <gtest/gtest.h>

#include "app/program.h"
#include "gl/gl_window.h"
#include "platform/log.h"
#include "render/font.h"
#include "render/piece_wire.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build's test discovery does) needs no window.
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    if (!gltest::openTestWindow()) return 1;
    gltest::resetGLState();
    // The glyph lists, once, as start-up builds them. They hold no texture
    // binding, so a test may put any picture under fontTexture. The program's
    // own record shares them, for the tests of whole frames.
    Log noLog;
    buildFont(gltest::assets(), noLog);
    gltest::program().drawAssets = gltest::assets();
    const int status = RUN_ALL_TESTS();
    gltest::program().pieceWire.release();
    return status;
}
