// The falling piece as green stippled wire cubes at its place in the pit.
#include "render/piece_wire.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstring>

#include "render/cube.h"
#include "render/wire_cover.h"

namespace {

// Collects the voxels, cell sizes and OpenGL state that the wire's drawing is keyed on. The
// piece's place is not copied separately: it arrives through the modelview, so this has to run
// after draw has translated to the piece.
WireView currentView(const Piece& piece, const PitGeometry& pit) {
    WireView view{};
    std::memcpy(view.voxels, piece.voxels, sizeof view.voxels);
    view.cellSize[0] = pit.cellSizeX;
    view.cellSize[1] = pit.cellSizeY;
    view.cellSize[2] = pit.cellSizeZ;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, view.projection);
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &view.framebuffer);
    glGetIntegerv(GL_DEPTH_BITS, &view.depthBits);
    glGetIntegerv(GL_RENDER_MODE, &view.renderMode);
    view.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DEPTH_FUNC, &view.depthFunction);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &view.depthWrites);
    view.blending = glIsEnabled(GL_BLEND);
    return view;
}

// Multiplies projection by modelview in OpenGL's column-major layout, where row r of column c sits
// at c * 4 + r. Element 12 (row 0, column 3), for example, sums projection 0, 4, 8 and 12 times
// modelview 12 to 15.
WindowProjection windowProjection(const WireView& view) {
    WindowProjection window;
    for (int column = 0; column < 4; column++) {
        for (int row = 0; row < 4; row++) {
            double sum = 0;
            for (int n = 0; n < 4; n++) {
                sum += static_cast<double>(view.projection[n * 4 + row]) *
                       view.modelview[column * 4 + n];
            }
            window.matrix[column * 4 + row] = sum;
        }
    }
    for (int n = 0; n < 4; n++) window.viewport[n] = view.viewport[n];
    return window;
}

void drawLines(const std::vector<WireLine>& lines) {
    if (lines.empty()) return;
    glBegin(GL_LINES);
    for (const WireLine& line : lines) {
        glVertex3fv(line.from);
        glVertex3fv(line.to);
    }
    glEnd();
}

// Faces as the documented drawing gives them, outlined by the caller's
// polygon mode.
void drawFaceOutlines(const std::vector<float>& corners) {
    if (corners.empty()) return;
    glBegin(GL_QUADS);
    // Three floats make a corner and four corners a quad: 12 floats give c = 0, 3, 6 and 9. The
    // bound skips an incomplete last corner.
    for (size_t c = 0; c + 2 < corners.size(); c += 3) glVertex3fv(&corners[c]);
    glEnd();
}

// OpenGL reads the stipple pattern from its lowest bit and restarts it for each separate line.
// 0xAAAA has bit 0 clear, so a line's first pixel stays dark; 0x5555 has it set. The pattern
// cannot change between glBegin and glEnd, hence the separate batches.
void drawPlan(const WirePlan& plan) {
    glLineStipple(1, 0xAAAA);  // every other pixel
    drawLines(plan.firstPixelDark);
    drawFaceOutlines(plan.wholeFaces);
    glLineStipple(1, 0x5555);
    drawLines(plan.firstPixelLit);
    glLineStipple(1, 0xAAAA);
}

}  // namespace

void PieceWire::draw(const Piece& piece, const PitGeometry& pit) {
    glEnable(GL_LINE_STIPPLE);
    glLineWidth(1.8f);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    // Cancels the grid's shift; this half of the move is left in place for
    // the drop guide.
    glTranslatef(0, 0, 10);
    // The corner of column (x, y) in the upper face of the piece's layer.
    const float px = static_cast<float>(piece.x) * pit.cellSizeX;
    const float py = static_cast<float>(piece.y) * pit.cellSizeY;
    // Layers count down from the opening while z points up: with pitDepth 10, a piece at z = 3 is
    // placed 7 cells up.
    const float pz = static_cast<float>(pit.pitDepth - piece.z) * pit.cellSizeZ;
    glTranslatef(px, py, pz);
    const WireView view = currentView(piece, pit);
    // When reapply returns true, planning and drawing are both skipped. Otherwise planWire must
    // run first, because both callbacks read the plan it fills.
    if (!kept.reapply(view)) {
        const WindowProjection window = windowProjection(view);
        planWire(piece, pit, window, plan);
        kept.draw(
            view, [&](WireCover& cover) { coverWire(plan, window, cover); },
            [&] { drawPlan(plan); });
    }
    glEnable(GL_TEXTURE_2D);
    glTranslatef(-px, -py, -pz);
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1);
}

void drawPieceCubes(const Piece& piece, const PitGeometry& pit, int32_t layersDown) {
    for (int32_t i = 0; i < 5; i++) {
        for (int32_t j = 0; j < 5; j++) {
            for (int32_t k = 0; k < 5; k++) {
                // Empty voxels draw nothing. The layer offset below is signed: k = 1 with
                // layersDown = 4 lands 3 cells under the origin.
                if (piece.voxels[Piece::voxelIndex(i, j, k)] == 0) continue;
                drawCube(static_cast<float>(i) * pit.cellSizeX, static_cast<float>(j) * pit.cellSizeY,
                         static_cast<float>(k - layersDown) * pit.cellSizeZ, pit.cellSizeX,
                         pit.cellSizeY, pit.cellSizeZ);
            }
        }
    }
}
