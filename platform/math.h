// Small vector and rotation maths for scene transforms, in single precision like the game's data;
// and 32-bit counts that stop at their ends.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

/// a + b held inside the 32-bit range: counts a script or scene can set to an extreme stop
/// there instead of wrapping.
constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(sum < lo ? lo : sum > hi ? hi : sum);
}

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Positions count as equal when closer than 0.00001 (squared distance below 1e-10).
    constexpr bool operator==(Vec3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    constexpr bool operator!=(Vec3 o) const { return !(*this == o); }
};

/// Unit quaternion. Euler angles are degrees (pitch x, yaw y, roll z), applied roll
/// first, then pitch, then yaw, so a yaw change is always a turn about the world vertical.
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    static Quat axisAngle(Vec3 axis, float degrees);
    static Quat fromEuler(Vec3 degrees);
    /// Euler angles of this rotation, each in [0, 360).
    Vec3 toEuler() const;

    Quat operator*(Quat o) const;
    Vec3 rotate(Vec3 v) const;
    Quat inverse() const { return {w, -x, -y, -z}; }
    bool isIdentity() const { return w == 1 && x == 0 && y == 0 && z == 0; }
};

float wrapDegreesAround(float degrees);

/// An angle in degrees brought into [0, 360). Within one turn of it (the usual case, read
/// back every frame) the remainder of the division is the angle itself, so the steps after
/// it are all that is left to do.
inline float wrapDegrees(float degrees) {
    if (degrees >= 0.0f && degrees < 360.0f) return degrees;
    if (degrees < 0.0f && degrees > -360.0f) {
        const float r = degrees + 360.0f;
        return r >= 360.0f ? r - 360.0f : r;   // a tiny negative angle can round up to 360
    }
    return wrapDegreesAround(degrees);
}

}  // namespace platform
