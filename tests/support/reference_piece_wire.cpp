// The documented wire: one drawCube per cube, in line mode, stippled 0xAAAA.
#include "support/reference_piece_wire.h"

#include <GL/gl.h>

#include "render/piece_wire.h"

void drawPieceWireReference(const Piece& piece, const PitGeometry& pit) {
    glEnable(GL_LINE_STIPPLE);
    glLineWidth(1.8f);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    glTranslatef(0, 0, 10);
    const float px = static_cast<float>(piece.x) * pit.cellSizeX;
    const float py = static_cast<float>(piece.y) * pit.cellSizeY;
    // Layers count downwards, so z is flipped: in a pit 11 deep, z 0 lies 11 cells up and z 3 lies
    // 8.
    const float pz = static_cast<float>(pit.pitDepth - piece.z) * pit.cellSizeZ;
    glTranslatef(px, py, pz);
    glLineStipple(1, 0xAAAA);
    drawPieceCubes(piece, pit, 0);
    glEnable(GL_TEXTURE_2D);
    // Only the piece's own offset is undone; the 10 units of the first translation stay in the
    // modelview.
    glTranslatef(-px, -py, -pz);
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1);
}
