// Reading the back buffer whole and listing the pixels two pictures differ in.
#include "gl/picture.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>

namespace gltest {

// The size comes from the current viewport, but the read starts at the window's corner (0, 0), so
// the viewport must start there too for the picture to match it.
Picture readPicture() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Picture picture;
    picture.width = viewport[2];
    picture.height = viewport[3];
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    // By default GL pads each row to a multiple of four bytes. A 517-pixel row takes 1551 bytes
    // and would be padded to 1552, shifting later rows and overrunning the tightly sized buffer.
    // The setting stays in force after the return.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    return picture;
}

::testing::AssertionResult samePicture(const Picture& drawn, const Picture& reference,
                                       int allowed) {
    // Fails whatever `allowed` is; the loop below indexes both buffers by the drawn picture's
    // size.
    if (drawn.width != reference.width || drawn.height != reference.height) {
        return ::testing::AssertionFailure() << "pictures of different sizes";
    }
    int differing = 0;
    std::string list;
    for (int y = 0; y < drawn.height; y++) {
        for (int x = 0; x < drawn.width; x++) {
            // In a 640-wide picture, pixel (2, 1) starts at byte (640 + 2) * 3 = 1926.
            const size_t at = (static_cast<size_t>(y) * drawn.width + x) * 3;
            const uint8_t* a = &drawn.rgb[at];
            const uint8_t* b = &reference.rgb[at];
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            differing++;
            char line[96];
            snprintf(line, sizeof line, "  (%d, %d): drawn (%d, %d, %d), reference (%d, %d, %d)\n",
                     x, y, a[0], a[1], a[2], b[0], b[1], b[2]);
            list += line;
        }
    }
    ::testing::AssertionResult result =
        differing <= allowed ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    return result << differing << " pixels differ (at most " << allowed << " may)"
                  << (list.empty() ? std::string() : ":\n" + list);
}

}  // namespace gltest
