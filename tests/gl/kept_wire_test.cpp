// The kept wire is laid over again only for the view it was kept for, and
// kept at all only where it can be laid over.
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
    view.renderMode = GL_RENDER;
    return view;
}

const WireCover cover{{100, 100, 140, 100, 140, 104, 100, 104}, {100, 100, 141, 105}};

}  // namespace

TEST_F(GLTest, AKeptWireIsLaidOverOnlyForTheViewItWasKeptFor) {
    KeptWire kept;
    const WireView view = currentView();
    int draws = 0;
    kept.keep(view, cover, [&] { draws++; });
    ASSERT_EQ(draws, 1);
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
        {"feedback", [](WireView& v) { v.renderMode = GL_FEEDBACK; }},
    };
    for (const auto& c : changes) {
        WireView changed = view;
        c.change(changed);
        EXPECT_FALSE(kept.reapply(changed)) << c.name;
    }
    EXPECT_TRUE(kept.reapply(view));
    EXPECT_EQ(draws, 1);
}

// In feedback or selection the lines themselves are what is asked for.
TEST_F(GLTest, OutsideRenderingTheWireIsDrawnAndNotKept) {
    KeptWire kept;
    WireView view = currentView();
    view.renderMode = GL_SELECT;
    int draws = 0;
    kept.keep(view, cover, [&] { draws++; });
    EXPECT_EQ(draws, 1);
    EXPECT_FALSE(kept.reapply(view));
}
