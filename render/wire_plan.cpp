// Mesa's stipple stage follows a face's outline from its last corner round to
// it again, restarts its counter with every face, and counts each edge as
// its longer window extent rounded up; a line drawn alone restarts it at the
// line's own start. So each edge of a face is a line drawn alone whose
// pattern starts with the parity of the pixels counted before it on that
// face, and two faces that draw the same edge the same way, from the same
// corner with the same parity, light the same pixels: one of them is enough.
// An edge drawn from both ends, or from one end with both parities, stays
// drawn twice: the stage cuts a stippled line into one short line per lit
// pixel, and a whole line does not light exactly the pixels and depths of
// those pieces together.
#include "render/wire_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/cube.h"

namespace {

// A length this near a whole number of pixels could be counted either way
// by the renderer's single-precision arithmetic.
constexpr double doubtfulLength = 1e-3;
// Where the renderer clips a face, its outline is counted from the points
// where it leaves the view, not from its corners.
constexpr double viewMargin = 1e-3;

struct Entry {
    WireLine line;
    bool firstLit;
};

bool lessThan(const Entry& a, const Entry& b) {
    if (a.firstLit != b.firstLit) return a.firstLit < b.firstLit;
    return std::memcmp(&a.line, &b.line, sizeof a.line) < 0;
}

bool sameAs(const Entry& a, const Entry& b) {
    return a.firstLit == b.firstLit && std::memcmp(&a.line, &b.line, sizeof a.line) == 0;
}

void copyCorner(float to[3], const float from[3]) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// The face's four edges in the order its outline is drawn, the last corner
// to the first first. False when a count along the way is in doubt.
bool addFace(const float corners[4][3], const WindowProjection& window, std::vector<Entry>& out) {
    double x[4], y[4];
    for (int c = 0; c < 4; c++) {
        if (!window.toWindow(corners[c], x[c], y[c])) return false;
    }
    const size_t before = out.size();
    long long counted = 0;
    for (int e = 0; e < 4; e++) {
        const int from = (e + 3) % 4, to = e;
        Entry entry;
        copyCorner(entry.line.from, corners[from]);
        copyCorner(entry.line.to, corners[to]);
        entry.firstLit = (counted & 1) != 0;
        out.push_back(entry);
        const double length = std::max(std::fabs(x[to] - x[from]), std::fabs(y[to] - y[from]));
        if (e < 3 && std::fabs(length - std::nearbyint(length)) < doubtfulLength) {
            out.resize(before);
            return false;
        }
        counted += static_cast<long long>(std::ceil(length));
    }
    return true;
}

void addWholeFace(const float corners[4][3], std::vector<float>& out) {
    for (int c = 0; c < 4; c++) out.insert(out.end(), corners[c], corners[c] + 3);
}

}  // namespace

bool WindowProjection::toWindow(const float v[3], double& x, double& y) const {
    const double* m = matrix;
    const double cx = m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12];
    const double cy = m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13];
    const double cz = m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14];
    const double cw = m[3] * v[0] + m[7] * v[1] + m[11] * v[2] + m[15];
    const double inside = cw * (1 - viewMargin);
    if (!(std::fabs(cx) < inside && std::fabs(cy) < inside && std::fabs(cz) < inside)) return false;
    x = viewport[0] + (cx / cw + 1) * viewport[2] / 2;
    y = viewport[1] + (cy / cw + 1) * viewport[3] / 2;
    return true;
}

void planWire(const Piece& piece, const PitGeometry& pit, const WindowProjection& window,
              WirePlan& plan) {
    plan.firstPixelDark.clear();
    plan.firstPixelLit.clear();
    plan.wholeFaces.clear();
    std::vector<Entry> entries;
    for (int32_t i = 0; i < 5; i++) {
        for (int32_t j = 0; j < 5; j++) {
            for (int32_t k = 0; k < 5; k++) {
                if (piece.voxels[Piece::voxelIndex(i, j, k)] == 0) continue;
                const Box box{static_cast<float>(i) * pit.cellSizeX,
                              static_cast<float>(j) * pit.cellSizeY,
                              static_cast<float>(k) * pit.cellSizeZ,
                              pit.cellSizeX, pit.cellSizeY, pit.cellSizeZ};
                for (int f = 0; f < CubeFaceCount; f++) {
                    float corners[4][3];
                    cubeFaceCorners(box, static_cast<CubeFace>(f), corners);
                    if (!addFace(corners, window, entries)) addWholeFace(corners, plan.wholeFaces);
                }
            }
        }
    }
    std::sort(entries.begin(), entries.end(), lessThan);
    entries.erase(std::unique(entries.begin(), entries.end(), sameAs), entries.end());
    for (const Entry& e : entries) {
        (e.firstLit ? plan.firstPixelLit : plan.firstPixelDark).push_back(e.line);
    }
}
