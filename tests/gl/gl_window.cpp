// The shared test window, the start-up GL state and the read-back helpers.
#include "gl/gl_window.h"

#include "app/program.h"
#include "platform/video.h"

#include <GL/glu.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace gltest {

DrawAssets& assets() {
    static DrawAssets own;
    return own;
}

DrawCaches& caches() {
    static DrawCaches own;
    return own;
}

Program& program() {
    static Program own;
    return own;
}

namespace {

// Feedback and eye space: an orthographic box of 64 units each way, and a
// viewport centred on the window origin, so that window x and y equal eye x
// and y with no arithmetic in between; z is recovered from the depth.
constexpr float eyeReach = 64;

std::vector<FeedbackPrimitive> parseFeedback(const std::vector<GLfloat>& buffer, int count) {
    std::vector<FeedbackPrimitive> result;
    int at = 0;
    auto vertex = [&]() {
        FeedbackVertex v;
        float* f = &v.x;
        for (int i = 0; i < 12; i++) f[i] = buffer[at++];
        return v;
    };
    while (at < count) {
        int token = static_cast<int>(buffer[at++]);
        FeedbackPrimitive primitive;
        if (token == GL_PASS_THROUGH_TOKEN) {
            primitive.kind = FeedbackPrimitive::Marker;
            primitive.marker = buffer[at++];
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN ||
                   token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            primitive.kind = FeedbackPrimitive::Point;
            primitive.vertices.push_back(vertex());
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            primitive.kind = FeedbackPrimitive::Line;
            primitive.vertices.push_back(vertex());
            primitive.vertices.push_back(vertex());
        } else if (token == GL_POLYGON_TOKEN) {
            primitive.kind = FeedbackPrimitive::Polygon;
            int n = static_cast<int>(buffer[at++]);
            for (int i = 0; i < n; i++) primitive.vertices.push_back(vertex());
        } else {
            ADD_FAILURE() << "unknown feedback token " << token;
            break;
        }
        result.push_back(primitive);
    }
    return result;
}

std::vector<FeedbackPrimitive> runFeedback(const std::function<void()>& draw) {
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    int count = glRenderMode(GL_RENDER);
    if (count < 0) {
        ADD_FAILURE() << "feedback buffer overflowed";
        return {};
    }
    return parseFeedback(buffer, count);
}

}  // namespace

namespace {

// The product of the build's and the person's time factors (see docs/contributing.md).
double timeFactor() {
    double factor = 1;
    for (const char* name : {"CUBEWELL_BUILD_TIME_FACTOR", "CUBEWELL_TEST_TIME_FACTOR"}) {
        const char* value = getenv(name);
        double given = value != nullptr ? atof(value) : 0;
        if (given > 1) factor *= given;
    }
    return factor;
}

// One attempt at SDL's video and the window; the reason it failed otherwise.
bool tryOpenWindow(std::string& failure) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
        failure = std::string("SDL video did not start: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(640, 480, 16, SDL_OPENGL) == nullptr) {
        failure = std::string("no OpenGL window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    return true;
}

}  // namespace

bool openTestWindow() {
    const char* display = getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        fprintf(stderr, "gl_tests: no X display (DISPLAY is not set); run under xvfb-run\n");
        return false;
    }
    // Without a named driver sdl12-compat may pick an invisible offscreen one.
    setenv("SDL_VIDEODRIVER", "x11", 0);
    // A server that is still starting, or one too busy to answer, refuses
    // the connection for a while: try again until a generous deadline.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(30 * timeFactor());
    std::string failure;
    int attempts = 0;
    while (!tryOpenWindow(failure)) {
        attempts++;
        if (std::chrono::steady_clock::now() > deadline) {
            fprintf(stderr, "gl_tests: waited for a window on %s; %d attempts, the last: %s\n",
                    display, attempts, failure.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

void resizeTestWindow(int width, int height) {
    if (SDL_SetVideoMode(width, height, 16, SDL_OPENGL) == nullptr) {
        ADD_FAILURE() << "no " << width << " x " << height << " window: " << SDL_GetError();
    }
    resizeView(width, height);
    // The window system's buffers take the new size at the next swap, as
    // the program's first frame after a resize leaves them.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapBuffers();
}

void resetGLState() {
    // What a test may have changed, back to OpenGL's initial values.
    glDisable(GL_BLEND);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glLineWidth(1);
    glLineStipple(1, 0xFFFF);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glListBase(0);
    glDepthMask(GL_TRUE);
    // Then the program's own start-up state for its 640 x 480 window.
    initGL(640, 480);
    while (glGetError() != GL_NO_ERROR) {
    }
}

Rgb readPixel(int x, int y) {
    GLubyte p[4] = {};
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    return Rgb{p[0], p[1], p[2]};
}

bool near(const Rgb& p, int r, int g, int b) {
    auto close = [](int got, int want) { return std::abs(got - want) <= 12; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

std::string show(const Rgb& p) {
    char text[48];
    snprintf(text, sizeof text, "(%d, %d, %d)", p.r, p.g, p.b);
    return text;
}

std::vector<FeedbackPrimitive> captureEye(const std::function<void()>& draw) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-eyeReach, eyeReach, -eyeReach, eyeReach, -eyeReach, eyeReach);
    glMatrixMode(GL_MODELVIEW);
    glViewport(static_cast<GLint>(-eyeReach), static_cast<GLint>(-eyeReach),
               static_cast<GLsizei>(2 * eyeReach), static_cast<GLsizei>(2 * eyeReach));
    std::vector<FeedbackPrimitive> result = runFeedback(draw);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Window depth 0..1 maps back to eye z +reach..-reach.
    for (FeedbackPrimitive& primitive : result) {
        for (FeedbackVertex& v : primitive.vertices) v.z = (1 - 2 * v.z) * eyeReach;
    }
    return result;
}

std::vector<FeedbackPrimitive> captureWindow(const std::function<void()>& draw) {
    return runFeedback(draw);
}

std::vector<FeedbackPrimitive> afterMarker(const std::vector<FeedbackPrimitive>& all, float value) {
    std::vector<FeedbackPrimitive> result;
    bool inside = false;
    for (const FeedbackPrimitive& primitive : all) {
        if (primitive.kind == FeedbackPrimitive::Marker) {
            inside = primitive.marker == value;
        } else if (inside) {
            result.push_back(primitive);
        }
    }
    return result;
}

std::vector<FeedbackPrimitive> onlyKind(const std::vector<FeedbackPrimitive>& all,
                                        FeedbackPrimitive::Kind kind) {
    std::vector<FeedbackPrimitive> result;
    for (const FeedbackPrimitive& primitive : all) {
        if (primitive.kind == kind) result.push_back(primitive);
    }
    return result;
}

std::vector<std::vector<FeedbackVertex>> quadsFromTriangles(
    const std::vector<FeedbackPrimitive>& triangles) {
    // A quad v0 v1 v2 v3 comes back as the triangles (v0, v1, v3), (v1, v2, v3).
    std::vector<std::vector<FeedbackVertex>> quads;
    for (size_t i = 0; i + 1 < triangles.size(); i += 2) {
        const std::vector<FeedbackVertex>& a = triangles[i].vertices;
        const std::vector<FeedbackVertex>& b = triangles[i + 1].vertices;
        if (a.size() != 3 || b.size() != 3) {
            ADD_FAILURE() << "a quad did not come back as two triangles";
            return quads;
        }
        quads.push_back({a[0], a[1], b[1], b[2]});
    }
    if (triangles.size() % 2 != 0) ADD_FAILURE() << "an odd number of triangles for quads";
    return quads;
}

}  // namespace gltest

void GLTest::SetUp() {
    gltest::resetGLState();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLTest::TearDown() {
    wire.release();
}
