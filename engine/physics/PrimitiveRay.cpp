/*
 * Intersects a from-to segment with boxes, spheres and capsules in closed form. Cast picks the
 * routine by shape type: a box is clipped in its own local space, while spheres and capsules share
 * one world-space routine, a sphere being a capsule of zero length. Both write the hit only when
 * they answer true, as a fraction of the segment and a world-space normal, and a start inside the
 * shape is a miss. Solves and Cast list the same shape types and must change together, since Cast
 * answers an unlisted shape with the same false as a miss.
 */
#include "engine/physics/PrimitiveRay.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {
namespace {

// Along a unit direction `u` from `o`: the distance at which the ray enters the sphere, if it does
// ahead of `o` (the caller has ruled out `o` inside).
bool EnterSphere(const btVector3& o, const btVector3& u, const btVector3& centre, float radius, float& t) {
    const btVector3 oc = o - centre;
    const float b = u.dot(oc);
    const float c = oc.length2() - radius * radius;
    const float h = b * b - c;
    if (h < 0.f) {
        return false;
    }
    // The smaller root is the entry. From 5 units before the centre of a radius 1 sphere, heading
    // at it: b = -5, c = 24, h = 1, so t = 4.
    t = -b - std::sqrt(h);
    return t >= 0.f;
}

// Slab test: the segment is inside the box where its intervals on the three axes overlap. The
// direction stays unnormalized, so t is already the fraction: with half 1, going from x = -3 to x
// = 1 gives t0 = 0.5 and t1 = 1.
bool CastBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
             PrimitiveRay::Hit& hit) {
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform inverse = pose.inverse();
    const btVector3 o = inverse(from);
    const btVector3 d = inverse.getBasis() * (to - from);
    float enter = -std::numeric_limits<float>::max();
    float leave = std::numeric_limits<float>::max();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and only the start's position
        // decides.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > half[i]) {
                return false;
            }
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i];
        float t1 = (half[i] - o[i]) / d[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        // The last slab entered gives the face that was hit; on a tie, at an edge, the lower axis
        // keeps it.
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    // Starting inside (or on the far side of an entry behind the start) is no hit.
    if (axis < 0 || enter > leave || enter < 0.f || enter > 1.f) {
        return false;
    }
    btVector3 normal(0.f, 0.f, 0.f);
    normal[axis] = d[axis] > 0.f ? -1.f : 1.f;
    hit = {enter, pose.getBasis() * normal};
    return true;
}

bool CastRound(const btVector3& a, const btVector3& b, float radius, const btVector3& from,
               const btVector3& to, PrimitiveRay::Hit& hit) {
    const btVector3 span = to - from;
    const float length = span.length();
    if (length <= 0.f) {
        return false;
    }
    const btVector3 u = span / length;
    const btVector3 ba = b - a;
    const btVector3 oa = from - a;
    const float baba = ba.dot(ba);
    // Inside: nearer the segment than the radius.
    const float along = baba > 0.f ? std::clamp(oa.dot(ba) / baba, 0.f, 1.f) : 0.f;
    if ((oa - ba * along).length2() < radius * radius) {
        return false;
    }
    float best = std::numeric_limits<float>::max();
    btVector3 normal(0.f, 0.f, 0.f);
    // The side: entering the infinite cylinder between the two ends.
    const float bard = ba.dot(u);
    const float baoa = ba.dot(oa);
    const float qa = baba - bard * bard;
    // Fails for a sphere, and for a ray nearly parallel to the axis, where the division by qa
    // would break down; only the caps can be hit then.
    if (baba > 0.f && qa > 1e-9f * baba) {
        const float qb = baba * u.dot(oa) - baoa * bard;
        const float qc = baba * oa.dot(oa) - baoa * baoa - radius * radius * baba;
        const float h = qb * qb - qa * qc;
        if (h >= 0.f) {
            const float t = (-qb - std::sqrt(h)) / qa;
            const float y = baoa + t * bard;
            // y is the position along the axis scaled by baba, so outside 0..baba the point lies
            // beyond the ends and is left to the caps.
            if (t >= 0.f && y > 0.f && y < baba) {
                best = t;
                normal = (oa + u * t - ba * (y / baba)) / radius;
            }
        }
    }
    // The two end caps.
    for (const btVector3* centre : {&a, &b}) {
        float t = 0.f;
        // Whole spheres are tested; an entry hidden inside the capsule comes later than the true
        // one and loses to it.
        if (EnterSphere(from, u, *centre, radius, t) && t < best) {
            best = t;
            normal = (from + u * t - *centre) / radius;
        }
    }
    // Also catches no hit at all, as best is then still the largest float.
    if (best > length) {
        return false;
    }
    hit = {best / length, normal.normalized()};
    return true;
}

}  // namespace

bool PrimitiveRay::Solves(const btCollisionObject& object) {
    switch (object.getCollisionShape()->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
        case SPHERE_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
            return true;
        default:
            return false;
    }
}

bool PrimitiveRay::Cast(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                        Hit& hit) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            return CastBox(*static_cast<const btBoxShape*>(shape), pose, from, to, hit);
        case SPHERE_SHAPE_PROXYTYPE: {
            const btVector3& centre = pose.getOrigin();
            return CastRound(centre, centre, static_cast<const btSphereShape*>(shape)->getRadius(), from, to,
                             hit);
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            // Bullet's half height leaves out the caps, so these ends are the cap centres.
            const btVector3 half = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
            return CastRound(pose.getOrigin() - half, pose.getOrigin() + half, capsule->getRadius(), from, to,
                             hit);
        }
        default:
            return false;
    }
}

}  // namespace engine
