#pragma once

#include <LinearMath/btVector3.h>

namespace engine {

// A capsule (the points within `radius` of a segment; a sphere when the segment is a point) moved in a
// straight line, against triangles one at a time: where along the motion it first touches one. A body's
// sweep over map meshes runs here rather than through Bullet's general convex cast, which costs ten
// times as much for the same answer.
//
// The distance between two convex shapes, one of them translated, is a convex function of how far it
// went; so Newton steps from the start towards "distance = radius" never pass the first touch, and a
// triangle the capsule moves along or away from (the distance not falling) is never touched.
class CapsuleSweep {
  public:
    // `a`-`b` is the segment at the start, `motion` the whole move (fraction 1).
    CapsuleSweep(const btVector3& a, const btVector3& b, float radius, const btVector3& motion);

    // Keeps the triangle when it is touched earlier than every triangle before it (and says so).
    bool Triangle(const btVector3& p, const btVector3& q, const btVector3& r);

    // Between segments p1-q1 and p2-q2 (either may be a point).
    static float SegmentDistance(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                 const btVector3& q2);
    // Between segment a-b and the box of those half extents about the origin.
    static float SegmentBoxDistance(const btVector3& a, const btVector3& b, const btVector3& half);

    bool HasHit() const { return _hit; }
    // Of the motion, 0 to 1, at the first touch.
    float Fraction() const { return _fraction; }
    // Of the touched surface, facing the capsule.
    const btVector3& Normal() const { return _normal; }
    // On the touched triangle.
    const btVector3& Point() const { return _point; }

    // Half extents of the box around the capsule (centred on the segment's middle).
    btVector3 HalfExtents() const;
    btVector3 Centre() const { return (_a + _b) * 0.5f; }
    const btVector3& Motion() const { return _motion; }

  private:
    btVector3 _a;
    btVector3 _b;
    float _radius;
    btVector3 _motion;
    btVector3 _sweptMin;  // the box around everything the capsule passes through
    btVector3 _sweptMax;
    bool _hit = false;
    float _fraction = 1.f;
    btVector3 _normal{0.f, 1.f, 0.f};
    btVector3 _point{0.f, 0.f, 0.f};
};

}  // namespace engine
