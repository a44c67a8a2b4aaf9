// The pit's red wire grid: four walls and the floor as one display list.
#include "render/grid.h"

#include <GL/gl.h>

namespace {

// One row of the grid: a segment at every cell boundary along one axis, both
// outer edges included. The coordinate on that axis is replaced by the
// boundary's position; the other two come from the row.
struct GridRow {
    int axis;  // 0 x (pitHeight cells), 1 y (pitWidth cells), 2 z (pitDepth layers)
    float from[3];
    float to[3];
};

const GridRow wallRows[] = {
    {1, {0, 0, 0}, {0, 0, 10}},  // wall x = 0: lines along the depth
    {2, {0, 0, 0}, {0, 5, 0}},   // wall x = 0: layer boundaries
    {1, {5, 0, 0}, {5, 0, 10}},  // wall x = 5
    {2, {5, 0, 0}, {5, 5, 0}},
    {0, {0, 5, 0}, {0, 5, 10}},  // wall y = 5
    {2, {0, 5, 0}, {5, 5, 0}},
    {0, {0, 0, 0}, {0, 0, 10}},  // wall y = 0
    {2, {0, 0, 0}, {5, 0, 0}},
};

// Given at z = 10 after the list's shift of -10, so they lie on the floor.
const GridRow floorRows[] = {
    {1, {0, 0, 10}, {5, 0, 10}},  // lines along x
    {0, {0, 0, 10}, {0, 5, 10}},  // lines along y
};

void emitRow(const GridRow& row, const PitGeometry& pit) {
    const int32_t counts[3] = {pit.pitHeight, pit.pitWidth, pit.pitDepth};
    const float steps[3] = {pit.cellSizeX, pit.cellSizeY, pit.cellSizeZ};
    for (int32_t i = 0; i <= counts[row.axis]; i++) {
        float a[3] = {row.from[0], row.from[1], row.from[2]};
        float b[3] = {row.to[0], row.to[1], row.to[2]};
        a[row.axis] = b[row.axis] = static_cast<float>(i) * steps[row.axis];
        glVertex3f(a[0], a[1], a[2]);
        glVertex3f(b[0], b[1], b[2]);
    }
}

}  // namespace

void compileGridList(GridList& list, const PitGeometry& pit) {
    // One list for the owner's whole life: a new geometry replaces its
    // contents under the same name, so starting games never leaks lists.
    if (list.exists) {
        glDeleteLists(list.name, 1);
    } else {
        list.name = glGenLists(1);
        list.exists = true;
    }
    glNewList(list.name, GL_COMPILE);
    // The translations are left in place on purpose: everything drawn after
    // the grid in the same frame is placed from the frame they leave.
    glTranslatef(-2.5f, -2.5f, 0);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    for (const GridRow& row : wallRows) emitRow(row, pit);
    glEnd();
    glTranslatef(0, 0, -10);
    glBegin(GL_LINES);
    for (const GridRow& row : floorRows) emitRow(row, pit);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glEndList();
}

void drawGrid(const GridList& list) {
    glCallList(list.name);
}

uint32_t gridListName(const GridList& list) {
    return list.exists ? list.name : 0;
}
