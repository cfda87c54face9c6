// Small vector, quaternion and affine-matrix types for a 2D engine that keeps a z axis for depth.
// Rotations are about z only; quaternions keep x = y = 0 so that their z and w parts are exact.
#pragma once

#include <algorithm>
#include <cmath>

namespace Engine {

constexpr float PI = 3.14159265358979323846f;
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison per component, without tolerance.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    float SqrLength() const { return x * x + y * y; }
    // A vector of length 1e-12 or less gives zero instead of dividing by almost nothing, so
    // callers can't count on a unit length.
    Vec2 Normalized() const {
        float l = Length();
        return l > 1e-12f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // The z part of the 3D cross product: positive when b lies counter-clockwise from a. (1,0) and
    // (0,1) give 1, and swapping them gives -1.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Explicit, so that a Vec2 doesn't turn into a Vec3 with z = 0 unnoticed.
    constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

/// Clamps t into [0, 1]; every lerp of the engine clamps its parameter.
inline float Clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}
// Since t is clamped, values outside [0, 1] give an end point and never extrapolate.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    t = Clamp01(t);
    return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    return a + (b - a) * t;
}

/// Wraps an angle in degrees into [0, 360).
inline float Repeat360(float a) {
    // fmod keeps the sign of its first argument, so -30 stays -30 here and becomes 330 below.
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which the half-open range
    // excludes; it becomes 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

/// Angle lerp along the shorter way: delta wrapped into [0, 360), minus 360 above 180.
inline float LerpAngle(float a, float b, float t) {
    // From 350 to 10 the difference -340 wraps to 20, so half way is 360. From 10 to 350 it wraps
    // to 340 and then to -20, so half way is 0. Exactly 180 stays positive. The result itself is
    // not wrapped.
    float d = Repeat360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return a + d * Clamp01(t);
}

/// Rotation about the z axis as a unit quaternion (0, 0, z, w).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    static Quat FromAngleZ(float degrees) {
        // A quaternion stores half the rotation angle: 90 degrees gives z = w = sin 45, about
        // 0.707.
        float h = degrees * DEG2RAD * 0.5f;
        return {0, 0, std::sin(h), std::cos(h)};
    }
    /// Angle about z in degrees, in [0, 360).
    float AngleZ() const { return Repeat360(2.0f * std::atan2(z, w) * RAD2DEG); }
    // The product applies o first and then this rotation. With x = y = 0 on both sides it reduces
    // to adding the two angles about z, and x and y stay 0.
    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // The conjugate, which equals the inverse only for a unit quaternion.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    constexpr bool operator==(const Quat&) const = default;
};

/// Affine transform: 3x3 linear part (row-major) and a translation.
struct Affine {
    // Each column is the image of one axis: m[0][0] and m[1][0] hold where the local x axis points
    // and how long it is.
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;

    // Builds the transform that scales first, then rotates about z, then translates. With 90
    // degrees and scale (2, 3), the point (1, 0) goes to (0, 2) before p is added. Only z and w of
    // r are used.
    static Affine TRS(Vec3 p, Quat r, Vec3 s) {
        Affine a;
        // atan2 depends on the ratio of z to w, so the angle is right even if r has drifted
        // slightly from unit length.
        float ang = 2.0f * std::atan2(r.z, r.w);
        float c = std::cos(ang), sn = std::sin(ang);
        a.m[0][0] = c * s.x;
        a.m[0][1] = -sn * s.y;
        a.m[0][2] = 0;
        a.m[1][0] = sn * s.x;
        a.m[1][1] = c * s.y;
        a.m[1][2] = 0;
        a.m[2][0] = 0;
        a.m[2][1] = 0;
        a.m[2][2] = s.z;
        a.t = p;
        return a;
    }
    Vec3 MulPoint(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
    }
    // Leaves out the translation, as directions and offsets need; Inverse relies on this too.
    Vec3 MulVector(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
    // The result applies o first and then this transform, so a world matrix is parent * local.
    Affine operator*(const Affine& o) const {
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        // The origin of o is a point in this transform's space, so it takes both the linear part
        // and the translation.
        r.t = MulPoint(o.t);
        return r;
    }
    // Divides the adjugate, the transposed cofactor matrix, by the determinant. In the degenerate
    // case the returned identity has a zero translation as well, so t is dropped along with the
    // linear part.
    Affine Inverse() const {
        Affine r;
        const float(&a)[3][3] = m;
        float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                    a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                    a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        if (std::fabs(det) < 1e-30f) return r;  // degenerate (zero scale): identity keeps callers sane
        float id = 1.0f / det;
        r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * id;
        r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
        r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
        r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * id;
        r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
        r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
        r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * id;
        r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
        r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
        // From q = L p + t follows p = L^-1 q - L^-1 t. A scale of 2 with translation 4 inverts to
        // scale 0.5 with translation -2.
        Vec3 nt = r.MulVector(t);
        r.t = -nt;
        return r;
    }
};

struct Color32 {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

/// Colour with float channels in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    // Blends the four channels independently; colour is not weighted by alpha.
    static Color Lerp(Color x, Color y, float t) {
        t = Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // All four edges are inside, so two rectangles that share an edge both contain the points on
    // it. A negative width or height contains nothing.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

}  // namespace Engine
