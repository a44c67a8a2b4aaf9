// The wire is kept on the second frame of a view, laid over again only for
// the view it was kept for, and kept at all only where what is laid over is
// what the lines would draw.
#include <GL/gl.h>

#include <functional>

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
// a depth buffer of other than 24 or 32 bits, keeping them has not been seen
// to give their pixels back exactly; and the lay-over repeats the lines'
// depth test only as the scene draws them.
TEST_F(GLTest, WhereKeepingCannotGiveTheSamePixelsTheWireIsDrawn) {
    const struct {
        const char* name;
        std::function<void(WireView&)> change;
    } cases[] = {
        {"feedback", [](WireView& v) { v.renderMode = GL_FEEDBACK; }},
        {"selection", [](WireView& v) { v.renderMode = GL_SELECT; }},
        {"a 16-bit depth buffer", [](WireView& v) { v.depthBits = 16; }},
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
