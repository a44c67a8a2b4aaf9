// Which faces of the settled cubes are kept for drawing, and their colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "game/game_recorder.h"
#include "render/cube.h"
#include "render/visible_faces.h"

namespace {

struct FaceAt {
    int32_t x, y, z;  // the cube's cell, layers from the opening
    CubeFace face;
    bool operator<(const FaceAt& o) const {
        return std::tie(x, y, z, face) < std::tie(o.x, o.y, o.z, o.face);
    }
    bool operator==(const FaceAt& o) const { return !(*this < o) && !(o < *this); }
};

std::ostream& operator<<(std::ostream& out, const FaceAt& f) {
    const char* names[] = {"upper", "y1", "lower", "y0", "x0", "x1"};
    return out << "(" << f.x << ", " << f.y << ", " << f.z << ") " << names[f.face];
}

// Names a kept face by its cube and side, from its corners: it is flat along
// one axis, and its middle lies half a cell inside its cube along the others.
FaceAt faceAt(const Game& g, const float* corners) {
    const PitGeometry& pit = g.pit;
    float low[3], high[3];
    for (int a = 0; a < 3; a++) {
        low[a] = high[a] = corners[a];
        for (int c = 1; c < 4; c++) {
            low[a] = std::min(low[a], corners[3 * c + a]);
            high[a] = std::max(high[a], corners[3 * c + a]);
        }
    }
    const float size[3] = {pit.cellSizeX, pit.cellSizeY, pit.cellSizeZ};
    int cell[3];
    int flat = -1;
    for (int a = 0; a < 3; a++) {
        if (high[a] - low[a] < size[a] / 2) flat = a;
        cell[a] = static_cast<int>(std::floor((low[a] + high[a]) / 2 / size[a]));
    }
    // The cube lies on the side of its flat face that the face's corner order
    // does not tell; the cells on both sides are tried against the pit.
    FaceAt found{-1, -1, -1, UpperFace};
    for (int side = 0; side < 2; side++) {
        int c[3] = {cell[0], cell[1], cell[2]};
        c[flat] = static_cast<int>(std::lround(low[flat] / size[flat])) - side;
        // Placed as drawSettled places them: layer L's cube spans cells
        // depth - L - 2 to depth - L - 1 along z.
        const int32_t layer = pit.pitDepth - 2 - c[2];
        if (c[0] < 0 || c[0] >= pit.pitHeight || c[1] < 0 || c[1] >= pit.pitWidth || layer < 0 ||
            layer >= pit.pitDepth || cellAt(g, c[0], c[1], layer) == 0) {
            continue;
        }
        static const CubeFace lowSide[3] = {FaceX0, FaceY0, LowerFace};
        static const CubeFace highSide[3] = {FaceX1, FaceY1, UpperFace};
        found = FaceAt{c[0], c[1], layer, side == 0 ? lowSide[flat] : highSide[flat]};
    }
    return found;
}

std::vector<FaceAt> keptFaces(const Game& g) {
    const SettledFaces faces = visibleSettledFaces(g);
    std::vector<FaceAt> kept;
    for (size_t f = 0; f < faces.faceCount(); f++) kept.push_back(faceAt(g, &faces.corners[12 * f]));
    std::sort(kept.begin(), kept.end());
    return kept;
}

struct Cell3 {
    int32_t x, y, z;
};

struct KeptCase {
    const char* name;
    int32_t width, height, depth;
    std::vector<Cell3> cubes;
    std::vector<FaceAt> kept;
};

const std::vector<KeptCase> keptCases = {
    {"a cube with nothing around it shows all six faces", 3, 3, 11, {{1, 1, 5}},
     {{1, 1, 5, UpperFace}, {1, 1, 5, FaceY1}, {1, 1, 5, LowerFace},
      {1, 1, 5, FaceY0}, {1, 1, 5, FaceX0}, {1, 1, 5, FaceX1}}},
    {"a cube on the floor keeps its floor face while a side of it shows", 3, 3, 11,
     {{1, 1, 10}},
     {{1, 1, 10, UpperFace}, {1, 1, 10, FaceY1}, {1, 1, 10, LowerFace},
      {1, 1, 10, FaceY0}, {1, 1, 10, FaceX0}, {1, 1, 10, FaceX1}}},
    {"stacked cubes hide the faces between them", 3, 3, 11, {{1, 1, 4}, {1, 1, 5}},
     {{1, 1, 4, UpperFace}, {1, 1, 4, FaceY1}, {1, 1, 4, FaceY0}, {1, 1, 4, FaceX0},
      {1, 1, 4, FaceX1}, {1, 1, 5, FaceY1}, {1, 1, 5, LowerFace}, {1, 1, 5, FaceY0},
      {1, 1, 5, FaceX0}, {1, 1, 5, FaceX1}}},
    {"neighbours across x and y hide the faces between them", 3, 3, 11,
     {{0, 1, 5}, {1, 1, 5}, {1, 2, 5}},
     {{0, 1, 5, UpperFace}, {0, 1, 5, FaceY1}, {0, 1, 5, LowerFace}, {0, 1, 5, FaceY0},
      {0, 1, 5, FaceX0},
      {1, 1, 5, UpperFace}, {1, 1, 5, LowerFace}, {1, 1, 5, FaceY0}, {1, 1, 5, FaceX1},
      {1, 2, 5, UpperFace}, {1, 2, 5, FaceY1}, {1, 2, 5, LowerFace}, {1, 2, 5, FaceX0},
      {1, 2, 5, FaceX1}}},
    {"a floor layer full: only the tops and the walls beside them; the floor faces go", 2, 2, 6,
     {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}, {1, 1, 5}},
     {{0, 0, 5, UpperFace}, {0, 0, 5, FaceY0}, {0, 0, 5, FaceX0},
      {0, 1, 5, UpperFace}, {0, 1, 5, FaceY1}, {0, 1, 5, FaceX0},
      {1, 0, 5, UpperFace}, {1, 0, 5, FaceY0}, {1, 0, 5, FaceX1},
      {1, 1, 5, UpperFace}, {1, 1, 5, FaceY1}, {1, 1, 5, FaceX1}}},
    {"a cube walled in on every side but the top keeps its wall faces", 1, 1, 6, {{0, 0, 5}},
     {{0, 0, 5, UpperFace}, {0, 0, 5, FaceY1}, {0, 0, 5, FaceY0}, {0, 0, 5, FaceX0},
      {0, 0, 5, FaceX1}}},
    {"a cube buried on every side shows nothing", 1, 1, 6, {{0, 0, 4}, {0, 0, 5}},
     {{0, 0, 4, UpperFace}, {0, 0, 4, FaceY1}, {0, 0, 4, FaceY0}, {0, 0, 4, FaceX0},
      {0, 0, 4, FaceX1}}},
};

}  // namespace

TEST(VisibleFaces, KeepsTheFacesThatCanShowAndTheWallFacesBesideThem) {
    RecordingHost host;
    ScriptedRandom random{{0}};
    for (const KeptCase& c : keptCases) {
        SCOPED_TRACE(c.name);
        Game g(host, random, c.width, c.height, c.depth, 1, Flat);
        for (const Cell3& cube : c.cubes) setCell(g, cube.x, cube.y, cube.z);
        std::vector<FaceAt> want = c.kept;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(keptFaces(g), want);
    }
}

TEST(VisibleFaces, FacesKeepTheDocumentedCornersAndAreGroupedByLayerColour) {
    RecordingHost host;
    ScriptedRandom random{{0}};
    Game g(host, random, 3, 3, 11, 1, Flat);
    // Heights 1 (blue), 2 (red) and 10 (red again): two colours, the red
    // cubes one run in the order of the cells.
    setCell(g, 0, 0, 10);
    setCell(g, 0, 0, 9);
    setCell(g, 2, 2, 1);
    const SettledFaces faces = visibleSettledFaces(g);
    ASSERT_EQ(faces.runs.size(), 2u);
    EXPECT_EQ(faces.runs[0].colour.r, 1);  // layer 9, height 2, comes first in the cells
    EXPECT_EQ(faces.runs[0].colour.b, 0);
    EXPECT_EQ(faces.runs[1].colour.b, 1);
    EXPECT_EQ(faces.runs[0].firstFace, 0u);
    EXPECT_EQ(faces.runs[1].firstFace, faces.runs[0].faceCount);
    EXPECT_EQ(faces.runs[0].faceCount + faces.runs[1].faceCount, faces.faceCount());
    // The first face is the upper face of cube (0, 0, layer 9), with the
    // corners drawCube gives it, placed as drawSettled places the cube.
    float want[4][3];
    const PitGeometry& pit = g.pit;
    cubeFaceCorners(Box{0, 0, 1 * pit.cellSizeZ, pit.cellSizeX, pit.cellSizeY, pit.cellSizeZ},
                    UpperFace, want);
    for (int c = 0; c < 4; c++) {
        for (int a = 0; a < 3; a++) EXPECT_EQ(faces.corners[3 * c + a], want[c][a]) << c << a;
    }
    // The cube at height 10 (layer 1, red) follows the height-2 cube in the red run.
    const FaceAt last = faceAt(g, &faces.corners[12 * (faces.runs[0].faceCount - 1)]);
    EXPECT_EQ(last.x, 2);
    EXPECT_EQ(last.z, 1);
}
