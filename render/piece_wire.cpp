// The falling piece as green stippled wire cubes at its place in the pit.
#include "render/piece_wire.h"

#include <GL/gl.h>

#include "render/cube.h"

void drawPieceWire(const Piece& piece, const PitGeometry& pit) {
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
    const float pz = static_cast<float>(pit.pitDepth - piece.z) * pit.cellSizeZ;
    glTranslatef(px, py, pz);
    glLineStipple(1, 0xAAAA);  // every other pixel
    drawPieceCubes(piece, pit, 0);
    glEnable(GL_TEXTURE_2D);
    glTranslatef(-px, -py, -pz);
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1);
}

void drawPieceCubes(const Piece& piece, const PitGeometry& pit, int32_t layersDown) {
    for (int32_t i = 0; i < 5; i++) {
        for (int32_t j = 0; j < 5; j++) {
            for (int32_t k = 0; k < 5; k++) {
                if (piece.voxels[Piece::voxelIndex(i, j, k)] == 0) continue;
                drawCube(static_cast<float>(i) * pit.cellSizeX, static_cast<float>(j) * pit.cellSizeY,
                         static_cast<float>(k - layersDown) * pit.cellSizeZ, pit.cellSizeX,
                         pit.cellSizeY, pit.cellSizeZ);
            }
        }
    }
}
