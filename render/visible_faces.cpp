// Choosing the settled cubes' faces that can show, with their corners, by colour.
#include "render/visible_faces.h"

#include "game/game.h"
#include "render/cube.h"

namespace {

struct Cell {
    int32_t x, y, z;
};

// The cell a face looks into, with layers counted from the opening: the
// upper face looks into layer z - 1.
Cell neighbour(Cell c, CubeFace face) {
    switch (face) {
    case UpperFace: return {c.x, c.y, c.z - 1};
    case LowerFace: return {c.x, c.y, c.z + 1};
    case FaceY1: return {c.x, c.y + 1, c.z};
    case FaceY0: return {c.x, c.y - 1, c.z};
    case FaceX1: return {c.x + 1, c.y, c.z};
    default: return {c.x - 1, c.y, c.z};  // FaceX0
    }
}

CubeFace opposite(CubeFace face) {
    switch (face) {
    case UpperFace: return LowerFace;
    case LowerFace: return UpperFace;
    case FaceY1: return FaceY0;
    case FaceY0: return FaceY1;
    case FaceX1: return FaceX0;
    default: return FaceX1;  // FaceX0
    }
}

enum class Beyond { Open, Settled, Boundary };

Beyond beyond(const Game& game, Cell c, CubeFace face) {
    const PitGeometry& pit = game.pit;
    const Cell n = neighbour(c, face);
    // Above the top layer is the opening, the one side the pit leaves open.
    if (n.z < 0) return Beyond::Open;
    if (n.x < 0 || n.x >= pit.pitHeight || n.y < 0 || n.y >= pit.pitWidth || n.z >= pit.pitDepth) {
        return Beyond::Boundary;
    }
    return game.cells[pit.cellIndex(n.x, n.y, n.z)] != 0 ? Beyond::Settled : Beyond::Open;
}

// Which of the cube's six faces are kept, by the rule in the header. Every
// face but its opposite meets a face at an edge.
void keptFaces(const Game& game, Cell c, bool kept[CubeFaceCount]) {
    Beyond side[CubeFaceCount];
    for (int f = 0; f < CubeFaceCount; f++) {
        side[f] = beyond(game, c, static_cast<CubeFace>(f));
        kept[f] = side[f] == Beyond::Open;
    }
    for (int f = 0; f < CubeFaceCount; f++) {
        if (side[f] != Beyond::Boundary) continue;
        for (int g = 0; g < CubeFaceCount; g++) {
            if (g != opposite(static_cast<CubeFace>(f)) && side[g] == Beyond::Open) kept[f] = true;
        }
    }
}

size_t runFor(SettledFaces& faces, std::vector<std::vector<float>>& byRun, LayerColour colour) {
    for (size_t r = 0; r < faces.runs.size(); r++) {
        const LayerColour& c = faces.runs[r].colour;
        if (c.r == colour.r && c.g == colour.g && c.b == colour.b) return r;
    }
    faces.runs.push_back(SettledFaces::Run{colour, 0, 0});
    byRun.emplace_back();
    return faces.runs.size() - 1;
}

void addCube(SettledFaces& faces, std::vector<std::vector<float>>& byRun, const Game& game,
             Cell c) {
    const PitGeometry& pit = game.pit;
    const Box box{static_cast<float>(c.x) * pit.cellSizeX, static_cast<float>(c.y) * pit.cellSizeY,
                  static_cast<float>(pit.pitDepth - c.z - 1) * pit.cellSizeZ, pit.cellSizeX,
                  pit.cellSizeY, pit.cellSizeZ};
    bool kept[CubeFaceCount];
    keptFaces(game, c, kept);
    std::vector<float>* run = nullptr;
    for (int f = 0; f < CubeFaceCount; f++) {
        if (!kept[f]) continue;
        if (run == nullptr) run = &byRun[runFor(faces, byRun, layerColour(pit.pitDepth - c.z))];
        float corners[4][3];
        cubeFaceCorners(box, static_cast<CubeFace>(f), corners);
        for (const float* v : corners) run->insert(run->end(), v, v + 3);
    }
}

}  // namespace

SettledFaces visibleSettledFaces(const Game& game) {
    SettledFaces faces;
    std::vector<std::vector<float>> byRun;
    const PitGeometry& pit = game.pit;
    for (int32_t x = 0; x < pit.pitHeight; x++) {
        for (int32_t y = 0; y < pit.pitWidth; y++) {
            for (int32_t z = 0; z < pit.pitDepth; z++) {
                if (game.cells[pit.cellIndex(x, y, z)] == 0) continue;
                addCube(faces, byRun, game, Cell{x, y, z});
            }
        }
    }
    for (size_t r = 0; r < byRun.size(); r++) {
        faces.runs[r].firstFace = faces.faceCount();
        faces.runs[r].faceCount = byRun[r].size() / 12;
        faces.corners.insert(faces.corners.end(), byRun[r].begin(), byRun[r].end());
    }
    return faces;
}
