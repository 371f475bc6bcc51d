// Quaternion and Euler conversions for scene transforms.
#include "platform/math.h"

#include <cstring>
#include <numbers>

namespace platform {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

float wrapDegreesAround(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

Quat Quat::fromEuler(Vec3 d) {
    // No turn at all (the usual spawn): the product below gives exactly this; -0 angles
    // take the long way, their signs carry into the result.
    if (d.x == 0 && d.y == 0 && d.z == 0 && !std::signbit(d.x) && !std::signbit(d.y) && !std::signbit(d.z))
        return Quat{};
    // The same few headings come again and again (the passengers of a car face one of a
    // few ways): the last ones worked out are kept, by the exact bits of the angles.
    struct Kept {
        Vec3 angles;
        Quat rotation;
    };
    constexpr unsigned kKept = 4;
    thread_local Kept kept[kKept];
    thread_local unsigned count = 0, next = 0;
    for (unsigned i = 0; i < count; ++i)
        if (std::memcmp(&kept[i].angles, &d, sizeof d) == 0) return kept[i].rotation;
    // yaw * pitch * roll: roll is applied first, yaw last
    const Quat q = axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z);
    kept[next] = {d, q};
    next = (next + 1) % kKept;
    if (count < kKept) ++count;
    return q;
}

Vec3 Quat::toEuler() const {
    // Inverse of fromEuler's yaw(Y) * pitch(X) * roll(Z) composition.
    float sinPitch = 2.0f * (w * x - y * z);
    float pitch;
    float yaw;
    float roll;
    if (std::fabs(sinPitch) >= 0.99999f) {
        // Looking straight up or down: fold roll into yaw.
        pitch = std::copysign(90.0f, sinPitch);
        yaw = std::atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        yaw = -yaw;
        roll = 0;
    } else {
        pitch = std::asin(sinPitch) * kRadToDeg;
        yaw = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    return {wrapDegrees(pitch), wrapDegrees(yaw), wrapDegrees(roll)};
}

Quat Quat::operator*(Quat o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z,
            w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w};
}

Vec3 Quat::rotate(Vec3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vec3 q{x, y, z};
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
}

}  // namespace platform
