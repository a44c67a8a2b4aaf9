// One axis-aligned box as six quads: everything solid in the pit is made of these.
#pragma once

// The box spans x .. x + sx, y .. y + sy and z - sz .. z: z is its upper face
// (toward the opening), so a caller places a cube by the top of its layer.
// Sets no colour, polygon mode or other state of its own.
void drawCube(float x, float y, float z, float sx, float sy, float sz);
