// One axis-aligned box as six quads: everything solid in the pit is made of these.
#pragma once

// The box spans x .. x + sx, y .. y + sy and z - sz .. z: z is its upper face
// (toward the opening), so a caller places a cube by the top of its layer.
// Sets no colour, polygon mode or other state of its own.
void drawCube(float x, float y, float z, float sx, float sy, float sz);

// The faces in the order drawCube draws them.
enum CubeFace { UpperFace, FaceY1, LowerFace, FaceY0, FaceX0, FaceX1, CubeFaceCount };

struct Box {
    float x, y, z, sx, sy, sz;  // as drawCube takes them
};

// The four corners of one face of the box, each (x, y, z), in the order
// drawCube gives them: the same floats, so a face drawn another way lands
// on exactly the same pixels.
void cubeFaceCorners(const Box& box, CubeFace face, float corners[4][3]);
