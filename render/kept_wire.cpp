#include "render/kept_wire.h"

#include <cstring>

#include "platform/gl_extensions.h"

namespace {

// Writes a kept depth with the current colour. The cleared 1, the far plane,
// marks a pixel the wire does not light: no line of the pit reaches it.
const char layOverProgram[] =
    "!!ARBfp1.0\n"
    "TEMP depth, lit;\n"
    "TEX depth, fragment.position, texture[0], RECT;\n"
    "SLT lit.x, depth.x, 1.0;\n"
    "SUB lit.x, lit.x, 0.5;\n"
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

// A framebuffer of the window's size that draws into a depth texture alone.
// The depths are kept in single precision, as the renderer computes them
// before the window's depth buffer rounds them: written back, they are
// rounded the same way.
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

bool WireView::operator==(const WireView& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
}

bool KeptWire::reapply(const WireView& now) {
    if (!kept || !(now == view)) return false;
    layOver();
    return true;
}

void KeptWire::keep(const WireView& now, const WireCover& lit, const std::function<void()>& draw) {
    kept = false;
    if (!ready(now)) {
        draw();
        return;
    }
    const GlExtensions& gl = *glExtensions();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Only the cover is laid over; what lies outside its box need not be drawn.
    glEnable(GL_SCISSOR_TEST);
    glScissor(lit.box.x0, lit.box.y0, lit.box.x1 - lit.box.x0, lit.box.y1 - lit.box.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    draw();
    glDisable(GL_SCISSOR_TEST);
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    kept = true;
    view = now;
    cover = lit;
    layOver();
}

// The program and an offscreen buffer of the viewport's size, made when first
// needed and again when the window changes.
bool KeptWire::ready(const WireView& now) {
    if (now.renderMode != GL_RENDER || support == Support::Missing) return false;
    const GlExtensions* gl = glExtensions();
    if (support == Support::Untried) {
        const bool compiled = gl != nullptr && compileProgram(*gl, program);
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
    for (size_t n = 0; n + 1 < cover.strips.size(); n += 2) glVertex3f(cover.strips[n], cover.strips[n + 1], 0);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
}
