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

// All the wire's pixels depend on: the piece's cubes and cells, and where the
// matrices and the viewport put them.
struct WireView {
    int32_t voxels[125];
    float cellSize[3];
    GLfloat modelview[16];
    GLfloat projection[16];
    GLint viewport[4];
    GLint renderMode;  // feedback and selection draw the lines themselves

    bool operator==(const WireView& other) const;
};

class KeptWire {
public:
    // Lays the kept wire over the scene again, if it was kept for this view.
    bool reapply(const WireView& view);
    // Keeps what `draw` draws for this view, then lays it over the scene; the
    // cover holds every pixel it may light. Where the driver cannot keep it,
    // `draw` draws straight onto the scene.
    void keep(const WireView& view, const WireCover& cover, const std::function<void()>& draw);

private:
    bool ready(const WireView& view);
    void layOver() const;

    enum class Support { Untried, Working, Missing };
    Support support = Support::Untried;
    GLuint program = 0;
    GLuint framebuffer = 0;
    GLuint depths = 0;
    int width = 0, height = 0;
    bool kept = false;
    WireView view{};
    WireCover cover{};
};
