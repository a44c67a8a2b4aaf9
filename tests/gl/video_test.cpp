// The fixed OpenGL state the program starts every frame from, and the view
// after a window resize.
#include <GL/gl.h>
#include <SDL.h>

#include <cmath>

#include "app/program.h"
#include "gl/gl_window.h"
#include "platform/video.h"

namespace {

// gluPerspective(90, aspect, near, far) puts 1/aspect and 1 on the diagonal.
void expectPerspective(double aspect) {
    // OpenGL hands matrices back column by column, so m[10] and m[14] are the third row's depth
    // terms and m[11] is the fourth row's entry in the third column.
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    EXPECT_NEAR(m[0], 1.0 / aspect, 1e-6);
    EXPECT_NEAR(m[5], 1.0, 1e-6);
    // The near plane is the float 0.1f widened to double, not the double 0.1. With f = 2000, m[10]
    // comes to about -1.0001 and m[14] to about -0.20001.
    const double n = static_cast<double>(0.1f), f = 2000.0;
    // OpenGL keeps the matrix in single precision.
    EXPECT_NEAR(m[10], (f + n) / (n - f), 1e-6);
    EXPECT_NEAR(m[14], 2 * f * n / (n - f), 1e-6);
    // This entry copies the negated eye-space z into clip w, which makes the divide a perspective
    // one.
    EXPECT_EQ(m[11], -1.0);
}

void expectViewport(int width, int height) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
}

// Reading GL_MODELVIEW_MATRIX does not depend on the current matrix mode, so the mode is checked
// separately.
void expectModelviewIdentityAndCurrent() {
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) {
        // The diagonal of a 4 x 4 matrix stored flat is at 0, 5, 10 and 15, the multiples of 5.
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
}

// Both tests change global OpenGL state, so it is reset after each one.
class Video : public GLTest {
protected:
    void TearDown() override { gltest::resetGLState(); }
};

TEST_F(Video, StartUpState) {
    glMatrixMode(GL_PROJECTION);  // initGL must leave the modelview current
    initGL(800, 600);
    expectViewport(800, 600);
    expectPerspective(800.0 / 600.0);
    expectModelviewIdentityAndCurrent();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_FLAT);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    // The blend factors are kept while GL_BLEND is off, so they can be checked here.
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[1], 0.0f);
    EXPECT_EQ(clear[2], 0.0f);
    EXPECT_EQ(clear[3], 0.5f);
    GLfloat depth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_EQ(depth, 1.0f) << "10 is clamped to the far end";
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (float c : colour) EXPECT_EQ(c, 1.0f);
    // SDL_QUERY returns the cursor's state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(Video, ResizeSetsViewportAndAspectButNotTheStartUpSize) {
    const struct {
        int32_t width, height;
        // The height expected in the viewport: the one passed in, except that 0 becomes 1, giving
        // 700 / 1 as the aspect.
        int viewHeight;
        double aspect;
    } cases[] = {
        {1024, 768, 768, 1024.0 / 768.0},
        {300, 900, 900, 300.0 / 900.0},
        {700, 0, 1, 700.0},  // no division by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // Spoils the modelview before each resize, so the identity check passes only if resizeView
        // resets that matrix.
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(1, 2, 3);
        resizeView(c.width, c.height);
        expectViewport(c.width, c.viewHeight);
        expectPerspective(c.aspect);
        expectModelviewIdentityAndCurrent();
        // No case is 640 x 480, so a resize that stored its own size here would show.
        EXPECT_EQ(gltest::program().screenWidth, 640);
        EXPECT_EQ(gltest::program().screenHeight, 480);
    }
}

}  // namespace
