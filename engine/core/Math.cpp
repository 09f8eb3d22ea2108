/*
 * Implements the vector, quaternion and colour operations that are more than one-liners,
 * converting to glm types for the quaternion algebra and back. Degenerate input gets a defined
 * result instead of a division by zero: vectors too short to normalize become zero, and the
 * rotation builders test for that zero and return identity.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {
namespace {

glm::quat ToGlm(Quaternion q) {
    // glm's constructor takes w first, while the engine's type lists it last.
    return glm::quat(q.w, q.x, q.y, q.z);
}
Quaternion FromGlm(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec3 ToGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromGlm(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

}  // namespace

Vector2 Vector2::Normalized() const {
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    const float sqr = v.SqrMagnitude();
    // Comparing squares saves a square root for vectors already short enough. (3, 4) with a limit
    // of 2 compares 25 with 4 and becomes (1.2, 1.6).
    if (sqr <= maxLength * maxLength) {
        return v;
    }
    return v.Normalized() * maxLength;
}

Vector3 Vector3::Normalized() const {
    const float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 delta = target - current;
    const float distance = delta.Magnitude();
    // Returning the target itself prevents overshoot and lets callers compare for arrival. The
    // zero test matters when maxDelta is negative, as the division below would otherwise be by
    // zero.
    if (distance <= maxDelta || distance == 0.f) {
        return target;
    }
    return current + delta / distance * maxDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    if (v.SqrMagnitude() <= maxLength * maxLength) {
        return v;
    }
    return v.Normalized() * maxLength;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    const float sqr = planeNormal.SqrMagnitude();
    if (sqr < 1e-12f) {
        return v;
    }
    // Dividing by the squared length lets the normal have any length. For v = (1, 2, 3) and normal
    // (0, 2, 0) the factor is 4 / 4, leaving (1, 0, 3).
    return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied about z first, then x, then y (the yaw is outermost).
    const glm::quat qx = glm::angleAxis(xDeg * Mathf::Deg2Rad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(yDeg * Mathf::Deg2Rad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(zDeg * Mathf::Deg2Rad, glm::vec3(0, 0, 1));
    return FromGlm(qy * qx * qz);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.f) {
        return Identity();
    }
    return FromGlm(glm::angleAxis(degrees * Mathf::Deg2Rad, ToGlm(n)));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.f) {
        return Identity();
    }
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0.f) {
        // Looking straight up or down: any right vector perpendicular to forward will do.
        r = Vector3::Cross(Vector3::Forward(), f).Normalized();
        // Still zero when forward lies along Vector3::Forward() and up was zero or parallel to it.
        if (r.SqrMagnitude() == 0.f) {
            r = Vector3::Right();
        }
    }
    // Already unit length, because f and r are perpendicular unit vectors. The up passed in only
    // steers the roll.
    const Vector3 u = Vector3::Cross(f, r);
    const glm::mat3 basis(ToGlm(r), ToGlm(u), ToGlm(f));
    return FromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), Mathf::Clamp01(t)));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value. The cap keeps rounding from
    // pushing acos out of its domain.
    const float dot = std::min(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.f);
    // A dot of 0.7071 gives 45 degrees, doubled to 90. Rotations closer than about 0.16 degrees
    // count as equal, which makes RotateTowards snap to its target.
    return dot > 0.999999f ? 0.f : std::acos(dot) * 2.f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.f) {
        return to;
    }
    // 90 degrees apart with a step of 30 gives t = 1/3. A negative step is clamped to 0 inside
    // Slerp and leaves the rotation at from.
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Quaternion Quaternion::Inverse(Quaternion q) {
    return FromGlm(glm::inverse(ToGlm(q)));
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): yaw about y, pitch about x, roll about z, each in 0..360.
    const glm::quat q = ToGlm(*this);
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; forward = m[2], up = m[1], right = m[0].
    const float sinPitch = -m[2][1];
    float pitch, yaw, roll;
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis, so
    // yaw takes the whole turn. Pitch 90, yaw 30, roll 10 comes back as 90, 20, 0.
    if (std::fabs(sinPitch) > 0.9999f) {
        pitch = std::copysign(Mathf::Pi / 2.f, sinPitch);
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.f;
    } else {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    // Brings the signed results of asin and atan2 into range: -30 becomes 330.
    auto wrap = [](float radians) {
        float deg = radians * Mathf::Rad2Deg;
        while (deg < 0.f)
            deg += 360.f;
        while (deg >= 360.f)
            deg -= 360.f;
        return deg;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return FromGlm(ToGlm(*this) * ToGlm(o));
}

Vector3 Quaternion::operator*(Vector3 v) const {
    return FromGlm(ToGlm(*this) * ToGlm(v));
}

Color32 Color32::FromColor(Color c) {
    auto channel = [](float v) {
        // NaN is replaced first because clamping does not reliably remove it and lround has no
        // defined result for it. 0.5 gives 127.5, which rounds to 128.
        return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(std::isnan(v) ? 0.f : v) * 255.f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace engine
