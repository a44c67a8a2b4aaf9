#include "render/kept_wire.h"

#include <cstring>

#include "platform/gl_extensions.h"

namespace {

// Writes the depth kept at the fragment's place with the current colour; the
// place is turned upside down (local parameters 0 and 1: scale and offset)
// where the depths were. The cleared 1, the far plane, marks a pixel the wire
// does not light (no line of the pit reaches it); the largest depth below it
// is 0.99999994.
const char layOverProgram[] =
    "!!ARBfp1.0\n"
    "PARAM scale = program.local[0];\n"
    "PARAM offset = program.local[1];\n"
    "TEMP place, depth, lit;\n"
    "MAD place, fragment.position, scale, offset;\n"
    "TEX depth, place, texture[0], RECT;\n"
    "SUB lit.x, 0.99999994, depth.x;\n"
    "KIL lit.x;\n"
    "MOV result.color, fragment.color;\n"
    "MOV result.depth.z, depth.x;\n"
    "END\n";

bool compileProgram(const GlExtensions& gl, GLuint& program) {
    gl.genPrograms(1, &program);
    gl.bindProgram(GL_FRAGMENT_PROGRAM_ARB, program);
    while (glGetError() != GL_NO_ERROR) {
    }
    gl.programString(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB,
                     static_cast<GLsizei>(std::strlen(layOverProgram)), layOverProgram);
    return glGetError() == GL_NO_ERROR;
}

// Keeping is enabled only where it has been seen to give back exactly what
// the lines would have drawn, colour and depth, pixel for pixel (the picture
// tests, docs/piece-wire-cost.md): Mesa's llvmpipe (Mesa 22.3 and 25.0), in
// the two places the game draws there:
// - sdl12-compat's scaling layer, its own framebuffer object with a 24-bit
//   depth buffer (fullscreen, and the default);
// - straight to the window's own framebuffer (--nofullscreen), with 32 depth
//   bits there on Mesa 22.3 and 24 on Mesa 25.0 under Xvfb.
// Everywhere else (another renderer, another depth buffer, feedback or
// selection, a scene not drawn as the lay-over assumes) the lines are drawn.
// The depths are kept in single precision, as the renderer computes a depth
// before the buffer rounds it: written back, it is rounded the same way
// (kept in the buffer's own precision, it would come back one off now and
// then).
bool provenRenderer(const GlRenderer& gl) {
    return std::strncmp(gl.vendor, "Mesa", 4) == 0 &&
           std::strncmp(gl.renderer, "llvmpipe (", 10) == 0;
}

bool provenBuffer(const WireView& view) {
    const bool window = view.framebuffer == 0;
    return window ? view.depthBits == 24 || view.depthBits == 32 : view.depthBits == 24;
}

bool keepable(const WireView& view) {
    const bool asTheScene = view.depthTest == GL_TRUE && view.depthFunction == GL_LEQUAL &&
                            view.depthWrites == GL_TRUE && view.blending == GL_FALSE;
    return provenBuffer(view) && view.renderMode == GL_RENDER && asTheScene;
}

// A framebuffer of the window's size that draws into a depth texture alone.
bool makeOffscreen(const GlExtensions& gl, GLuint& framebuffer, GLuint& depths, int width,
                   int height) {
    if (depths == 0) glGenTextures(1, &depths);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, depths);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A strip may reach past the viewport; there, nothing is kept.
    const GLfloat farPlane[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_BORDER_COLOR, farPlane);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_DEPTH_COMPONENT32F, width, height, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (framebuffer == 0) gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_RECTANGLE_ARB, depths,
                            0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return complete;
}

}  // namespace

GlRenderer currentRenderer() {
    const auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value != nullptr ? reinterpret_cast<const char*>(value) : "";
    };
    return GlRenderer{text(GL_VENDOR), text(GL_RENDERER)};
}

bool WireView::operator==(const WireView& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
}

bool KeptWire::reapply(const WireView& now) {
    if (!kept || !(now == view)) return false;
    layOver();
    return true;
}

void KeptWire::draw(const WireView& now, const std::function<void(WireCover&)>& coverLines,
                    const std::function<void()>& drawLines) {
    const bool again = seen && now == view;
    kept = seen = false;
    view = now;
    if (!again || !ready(now)) {
        drawLines();
        seen = true;
        return;
    }
    coverLines(cover);
    keep(drawLines);
    layOver();
}

// Mesa draws into a window's own framebuffer upside down, as the window
// system keeps it, and into a framebuffer object the right way up; the two
// differ in the last bit of a depth, and in which pixel a line's edge lights.
// Lines meant for the window are drawn offscreen with the clip origin at the
// upper left, which turns them upside down in the same way, about the
// viewport's top: the window's own top, as the game's viewport is the window.
bool KeptWire::upsideDown() const {
    return view.framebuffer == 0;
}

// Draws the lines into the offscreen depths alone.
void KeptWire::keep(const std::function<void()>& drawLines) {
    const GlExtensions& gl = *glExtensions();
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const bool flip = upsideDown();
    if (flip) gl.clipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // Only the cover is laid over; what lies outside its box need not be drawn.
    glEnable(GL_SCISSOR_TEST);
    const PixelBox& box = cover.box;
    glScissor(box.x0, flip ? height - box.y1 : box.y0, box.x1 - box.x0, box.y1 - box.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawLines();
    glDisable(GL_SCISSOR_TEST);
    if (flip) gl.clipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // Where the layer program reads a fragment's kept depth: its parameters
    // stay with it from frame to frame.
    gl.bindProgram(GL_FRAGMENT_PROGRAM_ARB, program);
    gl.programLocalParameter4f(GL_FRAGMENT_PROGRAM_ARB, 0, 1, flip ? -1.0f : 1.0f, 0, 0);
    gl.programLocalParameter4f(GL_FRAGMENT_PROGRAM_ARB, 1, 0, flip ? static_cast<float>(height) : 0,
                               0, 0);
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(view.framebuffer));
    kept = true;
}

// The program and an offscreen buffer of the viewport's size, made when first
// needed and again when the window changes.
bool KeptWire::ready(const WireView& now) {
    if (!keepable(now) || support == Support::Missing) return false;
    const GlExtensions* gl = glExtensions();
    if (support == Support::Untried) {
        const bool compiled =
            provenRenderer(renderer()) && gl != nullptr && compileProgram(*gl, program);
        support = compiled ? Support::Working : Support::Missing;
        if (support == Support::Missing) return false;
    }
    const int neededWidth = now.viewport[0] + now.viewport[2];
    const int neededHeight = now.viewport[1] + now.viewport[3];
    if (neededWidth == width && neededHeight == height) return true;
    width = height = 0;
    if (neededWidth <= 0 || neededHeight <= 0) return false;
    if (!makeOffscreen(*gl, framebuffer, depths, neededWidth, neededHeight)) return false;
    width = neededWidth;
    height = neededHeight;
    return true;
}

// The program and the framebuffer were made through the extensions, so they
// are there whenever either is.
void KeptWire::release() {
    if (program != 0) glExtensions()->deletePrograms(1, &program);
    if (framebuffer != 0) glExtensions()->deleteFramebuffers(1, &framebuffer);
    if (depths != 0) glDeleteTextures(1, &depths);
    program = framebuffer = depths = 0;
    support = Support::Untried;
    width = height = 0;
    kept = seen = false;
}

// The cover's strips, each of their pixels given the kept depth. Where strips
// overlap, a pixel is given the same depth and colour again, which changes
// nothing.
void KeptWire::layOver() const {
    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, depths);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    glExtensions()->bindProgram(GL_FRAGMENT_PROGRAM_ARB, program);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(view.viewport[0], view.viewport[0] + view.viewport[2], view.viewport[1],
            view.viewport[1] + view.viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    for (size_t n = 0; n + 1 < cover.strips.size(); n += 2) {
        // Three coordinates, as the lines have: a draw of two would leave
        // the next one's vertices laid out otherwise, and its depths a bit
        // off.
        glVertex3f(cover.strips[n], cover.strips[n + 1], 0);
    }
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
}
