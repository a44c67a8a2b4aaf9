#include "render/wire_cover.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The pixels a stippled line 1.8 pixels wide lights lie less than 1.3 pixels
// from its axis along the minor axis, and less than half a pixel past its
// ends along the major one (found by drawing: a strip 1.2 wide misses some);
// the strip reaches further both ways. The renderer shades blocks of 4 x 4
// pixels, so every pixel of reach costs blocks.
constexpr double minorReach = 1.5;
constexpr double majorReach = 1;

bool before(const WindowSegment& a, const WindowSegment& b) {
    return std::memcmp(&a, &b, sizeof a) < 0;
}

bool same(const WindowSegment& a, const WindowSegment& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// An edge drawn from either end, or with either start of the pattern, is
// one segment.
WindowSegment segment(double x0, double y0, double x1, double y1) {
    if (x1 < x0 || (x1 == x0 && y1 < y0)) return WindowSegment{x1, y1, x0, y0};
    return WindowSegment{x0, y0, x1, y1};
}

bool addLine(const float from[3], const float to[3], const WindowProjection& window,
             std::vector<WindowSegment>& out) {
    double x0, y0, x1, y1;
    if (!window.toWindow(from, x0, y0) || !window.toWindow(to, x1, y1)) return false;
    out.push_back(segment(x0, y0, x1, y1));
    return true;
}

bool segments(const WirePlan& plan, const WindowProjection& window, std::vector<WindowSegment>& out) {
    out.clear();
    for (const auto* lines : {&plan.firstPixelDark, &plan.firstPixelLit}) {
        for (const WireLine& line : *lines) {
            if (!addLine(line.from, line.to, window, out)) return false;
        }
    }
    const std::vector<float>& faces = plan.wholeFaces;
    for (size_t face = 0; face + 11 < faces.size(); face += 12) {
        for (size_t corner = 0; corner < 4; corner++) {
            const size_t next = (corner + 1) % 4;
            if (!addLine(&faces[face + 3 * corner], &faces[face + 3 * next], window, out)) {
                return false;
            }
        }
    }
    std::sort(out.begin(), out.end(), before);
    out.erase(std::unique(out.begin(), out.end(), same), out.end());
    return true;
}

// A parallelogram along the segment, its sides parallel to the minor axis.
void addStrip(const WindowSegment& s, WireCover& cover) {
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double major = xMajor ? std::fabs(dx) : std::fabs(dy);
    // One pixel along the major axis, and along the line.
    const double ax = major > 0 ? dx / major : 1, ay = major > 0 ? dy / major : 0;
    const double mx = xMajor ? 0 : minorReach, my = xMajor ? minorReach : 0;
    const double corners[4][2] = {
        {s.x0 - ax * majorReach - mx, s.y0 - ay * majorReach - my},
        {s.x1 + ax * majorReach - mx, s.y1 + ay * majorReach - my},
        {s.x1 + ax * majorReach + mx, s.y1 + ay * majorReach + my},
        {s.x0 - ax * majorReach + mx, s.y0 - ay * majorReach + my}};
    for (const auto& corner : corners) {
        cover.strips.push_back(static_cast<float>(corner[0]));
        cover.strips.push_back(static_cast<float>(corner[1]));
    }
}

PixelBox bounds(const std::vector<float>& strips, const PixelBox& whole) {
    if (strips.empty()) return PixelBox{whole.x0, whole.y0, whole.x0, whole.y0};
    float low[2] = {strips[0], strips[1]}, high[2] = {strips[0], strips[1]};
    for (size_t n = 0; n + 1 < strips.size(); n += 2) {
        for (size_t axis = 0; axis < 2; axis++) {
            low[axis] = std::min(low[axis], strips[n + axis]);
            high[axis] = std::max(high[axis], strips[n + axis]);
        }
    }
    return PixelBox{std::max(static_cast<int>(std::floor(low[0])), whole.x0),
                    std::max(static_cast<int>(std::floor(low[1])), whole.y0),
                    std::min(static_cast<int>(std::ceil(high[0])) + 1, whole.x1),
                    std::min(static_cast<int>(std::ceil(high[1])) + 1, whole.y1)};
}

}  // namespace

void coverWire(const WirePlan& plan, const WindowProjection& window, WireCover& cover) {
    const PixelBox whole{static_cast<int>(window.viewport[0]), static_cast<int>(window.viewport[1]),
                         static_cast<int>(window.viewport[0] + window.viewport[2]),
                         static_cast<int>(window.viewport[1] + window.viewport[3])};
    cover.strips.clear();
    if (!segments(plan, window, cover.segments)) {
        const float x0 = static_cast<float>(whole.x0), y0 = static_cast<float>(whole.y0);
        const float x1 = static_cast<float>(whole.x1), y1 = static_cast<float>(whole.y1);
        cover.strips = {x0, y0, x1, y0, x1, y1, x0, y1};
        cover.box = whole;
        return;
    }
    for (const WindowSegment& s : cover.segments) addStrip(s, cover);
    cover.box = bounds(cover.strips, whole);
}
