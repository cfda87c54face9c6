#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr float TINY_LENGTH = 1e-7f;   // shorter edges are treated as no edge at all
constexpr float PARALLEL_SIN = 1e-6f;  // edges closer to parallel than this make a flat piece

Vec2 Perp(Vec2 d) {
    return {-d.y, d.x};
}

void Project(const ConvexPiece& p, Vec2 axis, float& lo, float& hi) {
    lo = hi = Vec2::Dot(p.v[0], axis);
    for (int i = 1; i < p.count; ++i) {
        float d = Vec2::Dot(p.v[i], axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// Keeps only the two vertices farthest apart: the segment a flat piece has become.
void CollapseToSegment(ConvexPiece& p) {
    int bi = 0, bj = 0;
    float best = -1;
    for (int i = 0; i < p.count; ++i)
        for (int j = i + 1; j < p.count; ++j) {
            float d = (p.v[i] - p.v[j]).SqrLength();
            if (d > best) {
                best = d;
                bi = i;
                bj = j;
            }
        }
    Vec2 a = p.v[bi], b = p.v[bj];
    p.v[0] = a;
    p.v[1] = b;
    p.count = 2;
}

// Narrows [tEnter, tExit] to the times at which an interval [lo, hi] moving at speed s along an axis
// overlaps the fixed interval [tlo, thi] widened by the contact slop. False when they never overlap.
// exactEnter collects the entry time against the interval without slop, so that the reported
// distance is exact while the slop only decides whether grazing contacts count.
bool ClipInterval(float lo, float hi, float s, float tlo, float thi, float& tEnter, float& tExit,
                  float& exactEnter) {
    const float slop = Geometry::CONTACT_SLOP;
    if (std::fabs(s) < 1e-12f) return !(lo > thi + slop || hi < tlo - slop);
    float t1 = (tlo - slop - hi) / s;
    float t2 = (thi + slop - lo) / s;
    if (t1 > t2) std::swap(t1, t2);
    exactEnter = std::max(exactEnter, std::min((tlo - hi) / s, (thi - lo) / s));
    tEnter = std::max(tEnter, t1);
    tExit = std::min(tExit, t2);
    return tEnter <= tExit;
}

float SignedArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& w = p[(i + 1) % p.size()];
        a += double(u.x) * w.y - double(w.x) * u.y;
    }
    return float(a * 0.5);
}

bool InTriangleInclusive(Vec2 q, Vec2 a, Vec2 b, Vec2 c) {
    return Vec2::Cross(b - a, q - a) >= 0 && Vec2::Cross(c - b, q - b) >= 0 && Vec2::Cross(a - c, q - c) >= 0;
}

}  // namespace

ConvexPiece ConvexPiece::Point(Vec2 p) {
    ConvexPiece c;
    c.v[0] = p;
    c.count = 1;
    c.Finish();
    return c;
}

ConvexPiece ConvexPiece::Segment(Vec2 a, Vec2 b) {
    ConvexPiece c;
    c.v[0] = a;
    c.v[1] = b;
    c.count = 2;
    c.Finish();
    return c;
}

ConvexPiece ConvexPiece::Triangle(Vec2 a, Vec2 b, Vec2 c) {
    ConvexPiece p;
    p.v = {a, b, c, Vec2{}};
    p.count = 3;
    p.Finish();
    return p;
}

ConvexPiece ConvexPiece::Parallelogram(Vec2 c0, Vec2 c1, Vec2 c2, Vec2 c3) {
    ConvexPiece p;
    p.v = {c0, c1, c2, c3};
    p.count = 4;
    p.Finish();
    return p;
}

Aabb ConvexPiece::Bounds() const {
    Aabb b{v[0], v[0]};
    for (int i = 1; i < count; ++i) {
        b.min = {std::min(b.min.x, v[i].x), std::min(b.min.y, v[i].y)};
        b.max = {std::max(b.max.x, v[i].x), std::max(b.max.y, v[i].y)};
    }
    return b;
}

void ConvexPiece::Finish() {
    axisCount = 0;
    auto add = [this](Vec2 a) {
        float l = a.Length();
        if (l > 0) axes[axisCount++] = a / l;
    };
    if (count == 4 || count == 3) {
        Vec2 e1 = v[1] - v[0];
        Vec2 e2 = v[count - 1] - v[0];
        float l1 = e1.Length(), l2 = e2.Length();
        bool solid =
            l1 > TINY_LENGTH && l2 > TINY_LENGTH && std::fabs(Vec2::Cross(e1, e2)) > PARALLEL_SIN * l1 * l2;
        if (solid) {
            // A parallelogram is the intersection of the slabs of its two edge directions; a triangle
            // needs all three.
            add(Perp(e1));
            add(Perp(e2));
            if (count == 3) add(Perp(v[2] - v[1]));
            return;
        }
        CollapseToSegment(*this);
    }
    if (count == 2) {
        Vec2 d = v[1] - v[0];
        if (d.Length() > TINY_LENGTH) {
            // A segment is the intersection of its line and the slab between its ends.
            add(Perp(d));
            add(d);
            return;
        }
        count = 1;
    }
    // A point: its x and y slabs.
    count = 1;
    axes[0] = {1, 0};
    axes[1] = {0, 1};
    axisCount = 2;
}

namespace Geometry {

bool Overlap(const ConvexPiece& a, const ConvexPiece& b) {
    for (int pass = 0; pass < 2; ++pass) {
        const ConvexPiece& src = pass == 0 ? a : b;
        for (int i = 0; i < src.axisCount; ++i) {
            float loA, hiA, loB, hiB;
            Project(a, src.axes[i], loA, hiA);
            Project(b, src.axes[i], loB, hiB);
            if (loA > hiB + CONTACT_SLOP || loB > hiA + CONTACT_SLOP) return false;
        }
    }
    return true;
}

bool Contains(const ConvexPiece& piece, Vec2 point) {
    for (int i = 0; i < piece.axisCount; ++i) {
        float lo, hi;
        Project(piece, piece.axes[i], lo, hi);
        float d = Vec2::Dot(point, piece.axes[i]);
        if (d < lo - CONTACT_SLOP || d > hi + CONTACT_SLOP) return false;
    }
    return true;
}

bool RayEnter(const ConvexPiece& piece, Vec2 origin, Vec2 dir, float maxDistance, float& distance) {
    float tEnter = 0, tExit = maxDistance, exact = 0;
    for (int i = 0; i < piece.axisCount; ++i) {
        float lo, hi;
        Project(piece, piece.axes[i], lo, hi);
        float o = Vec2::Dot(origin, piece.axes[i]);
        float s = Vec2::Dot(dir, piece.axes[i]);
        if (!ClipInterval(o, o, s, lo, hi, tEnter, tExit, exact)) return false;
    }
    distance = std::clamp(exact, tEnter, tExit);
    return true;
}

bool SweepEnter(const ConvexPiece& moving, Vec2 dir, float maxDistance, const ConvexPiece& target,
                float& distance) {
    float tEnter = 0, tExit = maxDistance, exact = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const ConvexPiece& src = pass == 0 ? moving : target;
        for (int i = 0; i < src.axisCount; ++i) {
            float lo, hi, tlo, thi;
            Project(moving, src.axes[i], lo, hi);
            Project(target, src.axes[i], tlo, thi);
            float s = Vec2::Dot(dir, src.axes[i]);
            if (!ClipInterval(lo, hi, s, tlo, thi, tEnter, tExit, exact)) return false;
        }
    }
    distance = std::clamp(exact, tEnter, tExit);
    return true;
}

bool Triangulate(const std::vector<Vec2>& polygon, std::vector<std::array<Vec2, 3>>& out) {
    std::vector<Vec2> p;
    for (const Vec2& q : polygon)
        if (p.empty() || !(p.back() == q)) p.push_back(q);
    while (p.size() > 1 && p.front() == p.back()) p.pop_back();
    if (p.size() < 3) return false;
    for (const Vec2& q : p)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    float area = SignedArea(p);
    if (!(std::fabs(area) > 1e-12f)) return false;
    if (area < 0) std::reverse(p.begin(), p.end());  // work counter-clockwise

    std::vector<std::array<Vec2, 3>> tris;
    std::vector<int> idx(p.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
    while (idx.size() > 3) {
        size_t m = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            Vec2 a = p[idx[(i + m - 1) % m]], b = p[idx[i]], c = p[idx[(i + 1) % m]];
            float cross = Vec2::Cross(b - a, c - b);
            float scale = (b - a).Length() * (c - b).Length();
            if (std::fabs(cross) <= 1e-7f * scale) {
                // A vertex on a straight line (or a spike of no area) adds nothing: drop it.
                idx.erase(idx.begin() + long(i));
                clipped = true;
                break;
            }
            if (cross < 0) continue;  // reflex corner
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                if (j == i || j == (i + 1) % m || j == (i + m - 1) % m) continue;
                Vec2 q = p[idx[j]];
                if (q == a || q == b || q == c) continue;
                if (InTriangleInclusive(q, a, b, c)) empty = false;
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + long(i));
            clipped = true;
        }
        if (!clipped) return false;  // no ear: the outline crosses itself
    }
    Vec2 a = p[idx[0]], b = p[idx[1]], c = p[idx[2]];
    if (Vec2::Cross(b - a, c - b) > 0) tris.push_back({a, b, c});
    if (tris.empty()) return false;
    out.insert(out.end(), tris.begin(), tris.end());
    return true;
}

}  // namespace Geometry
}  // namespace Engine
