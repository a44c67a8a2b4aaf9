// The wire is kept on the second frame of a view, laid over again only for
// the view it was kept for, and kept at all only where what is laid over is
// what the lines would draw.
#include <GL/gl.h>

#include <SDL.h>

#include <functional>
#include <vector>

#include "gl/gl_window.h"
#include "render/kept_wire.h"

namespace {

WireView currentView() {
    WireView view{};
    view.voxels[31] = 1;
    view.cellSize[0] = view.cellSize[1] = 1.25f;
    view.cellSize[2] = 10.0f / 11;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, view.projection);
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &view.framebuffer);
    glGetIntegerv(GL_DEPTH_BITS, &view.depthBits);
    view.renderMode = GL_RENDER;
    view.depthTest = GL_TRUE;
    view.depthFunction = GL_LEQUAL;
    view.depthWrites = GL_TRUE;
    view.blending = GL_FALSE;
    return view;
}

void coverOf(WireCover& cover) {
    cover = WireCover{{100, 100, 140, 100, 140, 104, 100, 104}, {100, 100, 141, 105}};
}

}  // namespace

TEST_F(GLTest, AKeptWireIsLaidOverOnlyForTheViewItWasKeptFor) {
    KeptWire kept;
    const WireView view = currentView();
    int draws = 0;
    kept.draw(view, coverOf, [&] { draws++; });
    EXPECT_FALSE(kept.reapply(view)) << "kept on the view's first frame";
    kept.draw(view, coverOf, [&] { draws++; });
    ASSERT_EQ(draws, 2);
    // Where the driver could not keep it, every frame would draw the lines.
    ASSERT_TRUE(kept.reapply(view)) << "this renderer should keep the wire";
    const struct {
        const char* name;
        std::function<void(WireView&)> change;
    } changes[] = {
        {"another cube", [](WireView& v) { v.voxels[32] = 1; }},
        {"another cell size", [](WireView& v) { v.cellSize[2] = 10.0f / 12; }},
        {"the piece moved", [](WireView& v) { v.modelview[12] += 1.25f; }},
        {"another projection", [](WireView& v) { v.projection[0] *= 0.75f; }},
        {"a resized window", [](WireView& v) { v.viewport[3] = 211; }},
        {"another framebuffer", [](WireView& v) { v.framebuffer += 1; }},
        {"feedback", [](WireView& v) { v.renderMode = GL_FEEDBACK; }},
    };
    for (const auto& c : changes) {
        WireView changed = view;
        c.change(changed);
        EXPECT_FALSE(kept.reapply(changed)) << c.name;
    }
    EXPECT_TRUE(kept.reapply(view));
    EXPECT_EQ(draws, 2);
}

// A piece that moves in every frame is drawn, never kept.
TEST_F(GLTest, AViewThatChangesEveryFrameIsNeverKept) {
    KeptWire kept;
    WireView view = currentView();
    int draws = 0;
    for (int frame = 0; frame < 4; frame++) {
        view.modelview[12] = static_cast<float>(frame);
        EXPECT_FALSE(kept.reapply(view)) << "frame " << frame;
        kept.draw(view, coverOf, [&] { draws++; });
        EXPECT_FALSE(kept.reapply(view)) << "kept in frame " << frame;
    }
    EXPECT_EQ(draws, 4);
    view.modelview[12] = 0;
    EXPECT_FALSE(kept.reapply(view)) << "a view met two frames ago";
}

// In feedback or selection the lines themselves are what is asked for; over
// other depth buffers than the two the game draws in here, keeping them has
// not been seen to give their pixels back exactly; and the lay-over repeats
// the lines' depth test only as the scene draws them.
TEST_F(GLTest, WhereKeepingCannotGiveTheSamePixelsTheWireIsDrawn) {
    const struct {
        const char* name;
        std::function<void(WireView&)> change;
    } cases[] = {
        {"feedback", [](WireView& v) { v.renderMode = GL_FEEDBACK; }},
        {"selection", [](WireView& v) { v.renderMode = GL_SELECT; }},
        {"a 16-bit depth buffer", [](WireView& v) { v.depthBits = 16; }},
        // Proven: the window's own with 24 or 32 bits, the scaling layer's
        // with 24.
        {"the window's own framebuffer with 16 bits",
         [](WireView& v) { v.framebuffer = 0; v.depthBits = 16; }},
        {"a framebuffer object with 32 bits",
         [](WireView& v) { v.framebuffer = 7; v.depthBits = 32; }},
        {"no depth test", [](WireView& v) { v.depthTest = GL_FALSE; }},
        {"another depth test", [](WireView& v) { v.depthFunction = GL_LESS; }},
        {"depth not written", [](WireView& v) { v.depthWrites = GL_FALSE; }},
        {"blending", [](WireView& v) { v.blending = GL_TRUE; }},
    };
    for (const auto& c : cases) {
        KeptWire kept;
        WireView view = currentView();
        c.change(view);
        int draws = 0;
        for (int frame = 0; frame < 3; frame++) {
            EXPECT_FALSE(kept.reapply(view)) << c.name << ", frame " << frame;
            kept.draw(view, coverOf, [&] { draws++; });
        }
        EXPECT_EQ(draws, 3) << c.name;
    }
}

namespace {

// What other drivers call themselves, and near misses of Mesa's llvmpipe.
const GlRenderer unprovenRenderers[] = {
    {"Mesa", "softpipe"},
    {"Intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},
    {"AMD", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"},
    {"NVIDIA Corporation", "NVIDIA GeForce GTX 1060/PCIe/SSE2"},
    {"VMware, Inc.", "SVGA3D; build: RELEASE;"},
    {"VMware, Inc.", "llvmpipe (LLVM 11.0.1, 256 bits)"},  // as Mesa before 21 named it
    {"", ""},
};

const GlRenderer* asked = nullptr;
GlRenderer askedRenderer() {
    return *asked;
}

}  // namespace

// On a renderer it has not been proven on, the wire is drawn as lines in
// every frame, whatever the state.
TEST_F(GLTest, OnAnotherRendererTheWireIsNeverKept) {
    for (const GlRenderer& renderer : unprovenRenderers) {
        asked = &renderer;
        KeptWire kept(askedRenderer);
        const WireView view = currentView();
        int draws = 0;
        for (int frame = 0; frame < 3; frame++) {
            EXPECT_FALSE(kept.reapply(view)) << renderer.renderer << ", frame " << frame;
            kept.draw(view, coverOf, [&] { draws++; });
        }
        EXPECT_EQ(draws, 3) << renderer.vendor << " " << renderer.renderer;
    }
    asked = nullptr;
}

namespace {

// The names of each kind of object in use, among the first few hundred.
struct LiveObjects {
    std::vector<GLuint> textures, framebuffers, programs;
};

LiveObjects liveObjects() {
    const auto isFramebuffer =
        reinterpret_cast<PFNGLISFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glIsFramebuffer"));
    const auto isProgram =
        reinterpret_cast<PFNGLISPROGRAMARBPROC>(SDL_GL_GetProcAddress("glIsProgramARB"));
    LiveObjects live;
    for (GLuint name = 1; name < 300; name++) {
        if (glIsTexture(name)) live.textures.push_back(name);
        if (isFramebuffer(name)) live.framebuffers.push_back(name);
        if (isProgram(name)) live.programs.push_back(name);
    }
    return live;
}

}  // namespace

// Released, a kept wire leaves no object of its own behind, and keeps anew.
TEST_F(GLTest, AReleasedKeptWireFreesItsObjectsAndKeepsAgain) {
    const LiveObjects before = liveObjects();
    KeptWire kept;
    const WireView view = currentView();
    int draws = 0;
    for (int round = 0; round < 2; round++) {
        kept.draw(view, coverOf, [&] { draws++; });
        kept.draw(view, coverOf, [&] { draws++; });
        ASSERT_TRUE(kept.reapply(view)) << "round " << round;
        const LiveObjects keeping = liveObjects();
        EXPECT_EQ(keeping.textures.size(), before.textures.size() + 1) << "round " << round;
        EXPECT_EQ(keeping.framebuffers.size(), before.framebuffers.size() + 1);
        EXPECT_EQ(keeping.programs.size(), before.programs.size() + 1);
        kept.release();
        EXPECT_FALSE(kept.reapply(view)) << "laid over after its release";
        const LiveObjects after = liveObjects();
        EXPECT_EQ(after.textures, before.textures) << "round " << round;
        EXPECT_EQ(after.framebuffers, before.framebuffers);
        EXPECT_EQ(after.programs, before.programs);
    }
    EXPECT_EQ(draws, 4);
}
