// The settled cubes: their visible faces, kept between frames, drawn from
// vertex arrays in a filled pass in layer colours and a white outline pass.
#include "render/settled_cubes.h"

#include <GL/gl.h>

#include <vector>

#include "game/game.h"
#include "render/settled_cache.h"
#include "render/visible_faces.h"

namespace {

// By n mod 10; 2 and 0 share the grid's red.
const LayerColour layerColours[10] = {
    {1, 0, 0},      // 0
    {0, 0, 1},      // 1: the floor layer
    {1, 0, 0},      // 2
    {0, 1, 0},      // 3
    {1, 1, 0},      // 4
    {1, 0, 1},      // 5
    {0, 1, 1},      // 6
    {1, 1, 0.5f},   // 7
    {1, 0.5f, 1},   // 8
    {0.5f, 1, 1},   // 9
};

void refresh(SettledCache& c, const Game& game) {
    const PitGeometry& pit = game.pit;
    if (c.width == pit.pitWidth && c.height == pit.pitHeight && c.depth == pit.pitDepth &&
        c.cells == game.cells) {
        return;
    }
    c.cells = game.cells;
    c.width = pit.pitWidth;
    c.height = pit.pitHeight;
    c.depth = pit.pitDepth;
    c.faces = visibleSettledFaces(game);
}

// One draw for each colour, made current as the documented drawing makes it.
// Given per corner instead, the colour sends the flat-shaded faces down
// another path of the renderer, whose edges round differently: some pixels
// where an outline meets a face then change.
void fillFaces(const SettledFaces& faces) {
    for (const SettledFaces::Run& run : faces.runs) {
        glColor3f(run.colour.r, run.colour.g, run.colour.b);
        glDrawArrays(GL_QUADS, static_cast<GLint>(run.firstFace * 4),
                     static_cast<GLsizei>(run.faceCount * 4));
    }
}

// All outlines in one draw: they are all white, and which of two white
// lines over a pixel comes first changes neither the colour nor the depth
// left there.
void outlineFaces(const SettledFaces& faces) {
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(faces.faceCount() * 4));
}

}  // namespace

LayerColour layerColour(int32_t n) {
    // A negative remainder (truncating division) falls back to red.
    const int32_t r = n % 10;
    return r < 0 ? layerColours[0] : layerColours[r];
}

void setLayerColour(int32_t n) {
    const LayerColour c = layerColour(n);
    glColor3f(c.r, c.g, c.b);
}

void drawSettled(SettledCache& cache, const Game& game) {
    refresh(cache, game);
    const SettledFaces& faces = cache.faces;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    // The grid left the frame 10 below the pit frame; one layer more up puts
    // a cube's upper face, given as (depth - layer - 1) layers, at its layer's top.
    const float lift = game.pit.cellSizeZ + 10;
    glTranslatef(0, 0, lift);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, faces.corners.data());
    fillFaces(faces);
    // The outlines lie at the faces' own depth and show through the
    // less-or-equal depth test.
    glLineWidth(2);
    glColor3f(1, 1, 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    if (faces.faceCount() > 0) outlineFaces(faces);
    glPopClientAttrib();
    glLineWidth(1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glTranslatef(0, 0, -lift);
    glDisable(GL_LIGHTING);
    glColor3f(0, 1, 0);
}
