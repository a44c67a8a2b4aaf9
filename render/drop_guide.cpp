// The drop guide: its resting layer and its blended light-blue cubes.
#include "render/drop_guide.h"

#include <GL/gl.h>

#include "game/game.h"
#include "render/piece_wire.h"

int32_t guideLayer(const Game& game, const Piece& piece) {
    // The support test of play, asked of the piece's lowest layer in each
    // layer from the opening down. The piece's own layer plays no part, so a
    // cube overhanging the piece holds the guide above it.
    Piece probe = piece;
    for (int32_t n = 0; n < game.pit.pitDepth; n++) {
        probe.z = piece.minZ + n;
        if (game.isSupported(probe) == 1) return n;
    }
    // Not reached for a piece with a cube in its lowest layer: the floor stops
    // the scan at the last layer.
    return game.pit.pitDepth - 1 - piece.minZ;
}

void drawDropGuide(const Game& game, const Piece& piece) {
    if (game.guideOn != 1) return;
    const PitGeometry& pit = game.pit;
    const int32_t a = guideLayer(game, piece);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // On top of the pit frame the wire left: the origin in the opening's plane.
    glTranslatef(0, 0, 10);
    const float px = static_cast<float>(piece.x) * pit.cellSizeX;
    const float py = static_cast<float>(piece.y) * pit.cellSizeY;
    glTranslatef(px, py, 0);
    glColor4f(0.5f, 0.5f, 1, 0.5f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawPieceCubes(piece, pit, a);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glTranslatef(-px, -py, 0);
}
