// The one OpenGL window every drawing test shares, and the read-backs the
// tests judge a picture by: pixels, and exact vertices from feedback mode.
#pragma once
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/draw_assets.h"
#include "render/draw_caches.h"
#include "render/piece_wire.h"

struct Program;

namespace gltest {

// Opens the 640 x 480 SDL OpenGL window for the whole run; false (with the
// reason on standard error) when there is no X display to open it on.
bool openTestWindow();

// Resizes the window as the program does when the player resizes it: a new
// video mode of that size, then the view for it. The test puts it back to
// 640 x 480 when done.
void resizeTestWindow(int width, int height);

// The drawing tests' own pictures and glyph lists, for a 640 x 480 window.
// main builds the glyph lists once; a test may put any picture under them.
DrawAssets& assets();
// The drawing caches of the tests that draw a scene of their own.
DrawCaches& caches();
// A program record for the tests of whole frames, sharing the glyph lists.
Program& program();

// Puts OpenGL back into the state the program's start-up leaves: the 90
// degree field of view for 640 x 480, texturing and the depth test on, flat
// shading, white colour, and everything a test may have changed back to its
// initial value.
void resetGLState();

struct Rgb {
    int r, g, b;
};
// The colour of one window pixel (origin bottom left) in the back buffer.
Rgb readPixel(int x, int y);
// Whether a pixel is the given colour, within what a window of as few as 5
// bits per component can show; and the pixel as "(r, g, b)" for messages.
bool near(const Rgb& p, int r, int g, int b);
std::string show(const Rgb& p);

// One vertex as feedback mode reports it. After captureEye, x, y and z are
// eye coordinates (the draw's modelview applied, no projection); after
// captureWindow they are window coordinates of the caller's own projection.
struct FeedbackVertex {
    float x, y, z, w;
    float r, g, b, a;
    float s, t, p, q;
};

struct FeedbackPrimitive {
    enum Kind { Point, Line, Polygon, Marker } kind;
    std::vector<FeedbackVertex> vertices;
    float marker = 0;  // the value of a glPassThrough
};

// Runs draw() in feedback mode under an orthographic projection in which the
// window coordinates are the eye coordinates (64 units each way from the eye
// along every axis), and returns what it drew with eye coordinates.
std::vector<FeedbackPrimitive> captureEye(const std::function<void()>& draw);
// Runs draw() in feedback mode under the current projection and viewport.
std::vector<FeedbackPrimitive> captureWindow(const std::function<void()>& draw);

// The primitives between the marker with this value and the next marker
// (glPassThrough(value) placed by the test between its draw calls).
std::vector<FeedbackPrimitive> afterMarker(const std::vector<FeedbackPrimitive>& all, float value);
std::vector<FeedbackPrimitive> onlyKind(const std::vector<FeedbackPrimitive>& all,
                                        FeedbackPrimitive::Kind kind);

// Cubes are drawn as quads and feedback mode hands back each filled quad as
// two triangles; this rebuilds the quads' outlines in their drawn vertex order.
std::vector<std::vector<FeedbackVertex>> quadsFromTriangles(
    const std::vector<FeedbackPrimitive>& triangles);

}  // namespace gltest

// Base for drawing tests: the shared window with the start-up state and a
// cleared frame, and a wire of the test's own, released after it.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    PieceWire wire;
};
