// The falling piece's wire kept from frame to frame as the depths it leaves.
// The piece stands still for most frames: it falls a layer a second or so,
// and moves and turns when the player asks. While it and the view stay the
// same, its lines would light the same pixels at the same depths, each frame
// anew; drawn once into an offscreen depth buffer, those depths are laid over
// the scene each frame under the scene's own depth test, which keeps exactly
// the pixels the lines themselves would have kept.
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <functional>

#include "render/wire_cover.h"

// Who draws: OpenGL's vendor and renderer strings.
struct GlRenderer {
    const char* vendor;
    const char* renderer;
};
using RendererQuery = GlRenderer (*)();
// The current context's (empty strings where it gives none).
GlRenderer currentRenderer();

// All the wire's pixels depend on: the piece's cubes and cells, where the
// matrices and the viewport put them, and the depth buffer they are drawn in.
struct WireView {
    int32_t voxels[125];
    float cellSize[3];
    GLfloat modelview[16];
    GLfloat projection[16];
    GLint viewport[4];
    GLint framebuffer;  // drawn in: 0 is the window's own
    GLint depthBits;    // of that framebuffer
    GLint renderMode;   // feedback and selection draw the lines themselves
    // What the scene tests and writes: laying the wire over repeats the
    // lines' own depth test only as the scene draws it, less or equal,
    // writing depth, unblended.
    GLint depthTest, depthFunction, depthWrites, blending;

    bool operator==(const WireView& other) const;
};

// Holds OpenGL objects of the context current when it kept a wire: release
// frees them, and must be called while that context is still current (at
// exit, before the window is closed). Destroying it does not: at exit the
// context may be gone before the destructors run.
class KeptWire {
public:
    // Asks `renderer` who draws when it is first about to keep a wire.
    explicit KeptWire(RendererQuery query = currentRenderer) : renderer(query) {}
    KeptWire(const KeptWire&) = delete;
    KeptWire& operator=(const KeptWire&) = delete;

    // Lays the kept wire over the scene again, if it was kept for this view.
    bool reapply(const WireView& view);
    // Draws what `drawLines` draws for this view. A view met for the first
    // time is drawn straight onto the scene: a piece that moves in every
    // frame is never kept. Met a second time in a row, it is kept, with the
    // cover `coverLines` gives, and laid over; reapply lays it over from then
    // on. Where the driver cannot keep it, it is always drawn straight.
    void draw(const WireView& view, const std::function<void(WireCover&)>& coverLines,
              const std::function<void()>& drawLines);
    // Frees the program, the framebuffer and the depth texture, and forgets
    // what was kept: the next view is drawn as if met for the first time.
    void release();

private:
    bool ready(const WireView& view);
    void keep(const std::function<void()>& drawLines);
    void layOver() const;
    bool upsideDown() const;

    enum class Support { Untried, Working, Missing };
    RendererQuery renderer;
    Support support = Support::Untried;
    GLuint program = 0;
    GLuint framebuffer = 0;
    GLuint depths = 0;
    int width = 0, height = 0;
    bool kept = false;
    bool seen = false;  // the view was drawn straight in the frame before
    WireView view{};
    WireCover cover{};
};
