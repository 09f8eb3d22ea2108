#include "engine/physics/CapsuleSweep.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace engine {
namespace {

// How close counts as touching, and how many Newton steps a grazing approach may take before the sweep
// stops where it has got to (short of the touch, never past it).
constexpr float TouchTolerance = 1e-4f;
constexpr int MaxSteps = 24;

// The point of triangle a-b-c nearest `x`; `inside` tells whether it lies within the face (x is over it).
btVector3 ClosestOnTriangle(const btVector3& x, const btVector3& a, const btVector3& b, const btVector3& c,
                            bool* inside = nullptr) {
    if (inside != nullptr) {
        *inside = false;
    }
    const btVector3 ab = b - a;
    const btVector3 ac = c - a;
    const btVector3 ax = x - a;
    const float d1 = ab.dot(ax);
    const float d2 = ac.dot(ax);
    if (d1 <= 0.f && d2 <= 0.f) {
        return a;
    }
    const btVector3 bx = x - b;
    const float d3 = ab.dot(bx);
    const float d4 = ac.dot(bx);
    if (d3 >= 0.f && d4 <= d3) {
        return b;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) {
        return a + ab * (d1 / (d1 - d3));
    }
    const btVector3 cx = x - c;
    const float d5 = ab.dot(cx);
    const float d6 = ac.dot(cx);
    if (d6 >= 0.f && d5 <= d6) {
        return c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) {
        return a + ac * (d2 / (d2 - d6));
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.f && d4 - d3 >= 0.f && d5 - d6 >= 0.f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    if (inside != nullptr) {
        *inside = true;
    }
    const float denominator = 1.f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

void ClosestOnSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& on1, btVector3& on2) {
    constexpr float Degenerate = 1e-12f;
    const btVector3 d1 = q1 - p1;
    const btVector3 d2 = q2 - p2;
    const btVector3 r = p1 - p2;
    const float a = d1.dot(d1);
    const float e = d2.dot(d2);
    const float f = d2.dot(r);
    float s = 0.f;
    float t = 0.f;
    if (a <= Degenerate && e <= Degenerate) {
        on1 = p1;
        on2 = p2;
        return;
    }
    if (a <= Degenerate) {
        t = std::clamp(f / e, 0.f, 1.f);
    } else {
        const float c = d1.dot(r);
        if (e <= Degenerate) {
            s = std::clamp(-c / a, 0.f, 1.f);
        } else {
            const float b = d1.dot(d2);
            const float denominator = a * e - b * b;
            s = denominator > 0.f ? std::clamp((b * f - c * e) / denominator, 0.f, 1.f) : 0.f;
            t = (b * s + f) / e;
            if (t < 0.f) {
                t = 0.f;
                s = std::clamp(-c / a, 0.f, 1.f);
            } else if (t > 1.f) {
                t = 1.f;
                s = std::clamp((b - c) / a, 0.f, 1.f);
            }
        }
    }
    on1 = p1 + d1 * s;
    on2 = p2 + d2 * t;
}

// The nearest points of segment p-q and triangle a-b-c (whose plane normal is n, any length). Apart, the
// nearest pair has an end of the segment or a point of an edge in it; crossing, both are the crossing.
void ClosestSegmentTriangle(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b,
                            const btVector3& c, const btVector3& n, btVector3& onSegment,
                            btVector3& onTriangle) {
    const float dp = n.dot(p - a);
    const float dq = n.dot(q - a);
    if (((dp <= 0.f && dq >= 0.f) || (dp >= 0.f && dq <= 0.f)) && dp != dq) {
        const btVector3 crossing = p + (q - p) * (dp / (dp - dq));
        const btVector3 nearest = ClosestOnTriangle(crossing, a, b, c);
        if ((nearest - crossing).length2() < 1e-12f) {
            onSegment = onTriangle = crossing;
            return;
        }
    }
    float best = std::numeric_limits<float>::max();
    const auto consider = [&](const btVector3& s, const btVector3& t) {
        const float d = (s - t).length2();
        if (d < best) {
            best = d;
            onSegment = s;
            onTriangle = t;
        }
    };
    bool pOver = false;
    bool qOver = false;
    consider(p, ClosestOnTriangle(p, a, b, c, &pOver));
    consider(q, ClosestOnTriangle(q, a, b, c, &qOver));
    // A segment wholly over the face and not crossing it is nearest at one of its ends.
    if (pOver && qOver) {
        return;
    }
    const btVector3* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        btVector3 s;
        btVector3 t;
        ClosestOnSegments(p, q, *corners[i], *corners[(i + 1) % 3], s, t);
        consider(s, t);
    }
}

}  // namespace

CapsuleSweep::CapsuleSweep(const btVector3& a, const btVector3& b, float radius, const btVector3& motion)
    : _a(a), _b(b), _radius(radius), _motion(motion) {
    const btVector3 grow(radius + TouchTolerance, radius + TouchTolerance, radius + TouchTolerance);
    _sweptMin = a;
    _sweptMax = a;
    for (const btVector3& p : {b, a + motion, b + motion}) {
        _sweptMin.setMin(p);
        _sweptMax.setMax(p);
    }
    _sweptMin -= grow;
    _sweptMax += grow;
}

float CapsuleSweep::SegmentDistance(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                    const btVector3& q2) {
    btVector3 on1;
    btVector3 on2;
    ClosestOnSegments(p1, q1, p2, q2, on1, on2);
    return (on1 - on2).length();
}

float CapsuleSweep::SegmentBoxDistance(const btVector3& a, const btVector3& b, const btVector3& half) {
    const auto toBox = [&half](const btVector3& x) {
        const btVector3 outside(std::max(std::fabs(x.x()) - half.x(), 0.f),
                                std::max(std::fabs(x.y()) - half.y(), 0.f),
                                std::max(std::fabs(x.z()) - half.z(), 0.f));
        return outside.length();
    };
    // The distance to a convex set along a segment is convex: narrow in on its least by thirds.
    float low = 0.f;
    float high = 1.f;
    const btVector3 ab = b - a;
    for (int i = 0; i < 28 && ab.length2() > 0.f; ++i) {
        const float m1 = low + (high - low) / 3.f;
        const float m2 = high - (high - low) / 3.f;
        if (toBox(a + ab * m1) <= toBox(a + ab * m2)) {
            high = m2;
        } else {
            low = m1;
        }
    }
    return toBox(a + ab * ((low + high) * 0.5f));
}

btVector3 CapsuleSweep::HalfExtents() const {
    const btVector3 half = (_b - _a) * 0.5f;
    return {std::fabs(half.x()) + _radius, std::fabs(half.y()) + _radius, std::fabs(half.z()) + _radius};
}

bool CapsuleSweep::Triangle(const btVector3& p, const btVector3& q, const btVector3& r) {
    for (int i = 0; i < 3; ++i) {
        if (std::max({p[i], q[i], r[i]}) < _sweptMin[i] || std::min({p[i], q[i], r[i]}) > _sweptMax[i]) {
            return false;
        }
    }
    const btVector3 n = (q - p).cross(r - p);
    const float area = n.length();
    if (area < 1e-12f) {
        return false;
    }
    const btVector3 unit = n / area;
    // Both ends on one side of the plane, out of reach, at the start and at the end: never near it.
    const float a0 = unit.dot(_a - p);
    const float b0 = unit.dot(_b - p);
    const float along = unit.dot(_motion);
    const float reach = _radius + TouchTolerance;
    const float lowest = std::min({a0, b0, a0 + along, b0 + along});
    const float highest = std::max({a0, b0, a0 + along, b0 + along});
    if (lowest > reach || highest < -reach) {
        return false;
    }

    const float limit = _hit ? _fraction : 1.f;
    const float speed = _motion.length();
    float t = 0.f;
    btVector3 onSegment(0.f, 0.f, 0.f);
    btVector3 onTriangle(0.f, 0.f, 0.f);
    btVector3 normal(0.f, 0.f, 0.f);
    for (int step = 0; step < MaxSteps; ++step) {
        ClosestSegmentTriangle(_a + _motion * t, _b + _motion * t, p, q, r, n, onSegment, onTriangle);
        const btVector3 apart = onSegment - onTriangle;
        const float distance = apart.length();
        normal = distance > 1e-6f ? apart / distance : (along > 0.f ? -unit : unit);
        // How fast the distance changes along the motion; it only grows from where it stops falling.
        const float rate = normal.dot(_motion);
        const float gap = distance - _radius;
        if (gap <= TouchTolerance) {
            // Touching while moving along or away from the surface does not block.
            if (rate >= -1e-5f * speed) {
                return false;
            }
            break;
        }
        if (rate >= 0.f) {
            return false;
        }
        t += gap / -rate;
        if (t >= limit) {
            return false;
        }
    }
    _hit = true;
    _fraction = t;
    _normal = normal;
    _point = onTriangle;
    return true;
}

}  // namespace engine
