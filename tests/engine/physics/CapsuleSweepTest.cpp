/*
 * Drives CapsuleSweep with shapes whose first contact can be worked out by hand. The table test
 * makes one sweep per row, offers it a single triangle and compares the fraction, normal and
 * touched point. A second test offers two triangles to one sweep in both orders, since the sweep
 * keeps its best hit between calls. The last test checks the static distance functions on their
 * own, against exact square roots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/CapsuleSweep.h"

namespace engine {
namespace {

// One row of the table. The fraction is the share of the motion covered before contact: a sphere
// of radius 0.5 at height 2 moving by -4 touches the ground after 1.5, so 1.5 / 4 = 0.375. Rows
// with hits false leave the remaining fields empty, and the test does not read them.
struct SweepCase {
    const char* name;
    btVector3 a, b;  // the segment (a sphere when equal)
    float radius;
    btVector3 motion;
    btVector3 p, q, r;  // the triangle
    bool hits;
    float fraction;
    btVector3 normal;
    btVector3 point;  // checked for spheres; a capsule may touch a face anywhere along its side
};

// Projects x onto the line through a and b, then clamps to the ends. Spheres are passed with a
// equal to b, so the zero-length case must skip the division and measure to a.
float DistanceToSegment(const btVector3& x, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float length2 = ab.length2();
    const float t = length2 > 0.f ? std::clamp((x - a).dot(ab) / length2, 0.f, 1.f) : 0.f;
    return (x - (a + ab * t)).length();
}

// A wide triangle on the ground plane, a small one at the origin, and a wall in the plane x = 0.
const btVector3 W0{-10.f, 0.f, -10.f}, W1{0.f, 0.f, 10.f}, W2{10.f, 0.f, -10.f};
// The long edge runs from (1, 0, 0) to (0, 0, 1), so the corner at the origin and the edge along z
// face shapes arriving from negative x.
const btVector3 S0{0.f, 0.f, 0.f}, S1{1.f, 0.f, 0.f}, S2{0.f, 0.f, 1.f};
// The wall ends at z = 2, which is why a capsule walking at z = 5 passes it.
const btVector3 V0{0.f, 0.f, 0.f}, V1{0.f, 2.f, 0.f}, V2{0.f, 0.f, 2.f};
const float Diagonal = (2.f - 0.5f / std::sqrt(2.f)) / 4.f;

// clang-format off
const SweepCase Cases[] = {
    {"a sphere falls onto a face", {0, 2, 0}, {0, 2, 0}, 0.5f, {0, -4, 0}, W0, W1, W2, true, 0.375f, {0, 1, 0}, {0, 0, 0}},
    {"a sphere rises onto the back of a face", {0, -2, 0}, {0, -2, 0}, 0.5f, {0, 4, 0}, W0, W1, W2, true, 0.375f, {0, -1, 0}, {0, 0, 0}},
    {"a fast small sphere meets a face it would pass in one move", {0, 5, 0}, {0, 5, 0}, 0.05f, {0, -10, 0}, W0, W1, W2, true, 0.495f, {0, 1, 0}, {0, 0, 0}},
    {"a sphere moving along a face just above it", {0, 0.51f, 0}, {0, 0.51f, 0}, 0.5f, {3, 0, 0}, W0, W1, W2, false, 0, {}, {}},
    {"a sphere resting on a face and lifting off", {0, 0.5f, 0}, {0, 0.5f, 0}, 0.5f, {0, 1, 0}, W0, W1, W2, false, 0, {}, {}},
    {"a sphere resting on a face and pressing into it", {0, 0.5f, 0}, {0, 0.5f, 0}, 0.5f, {1, -1, 0}, W0, W1, W2, true, 0.f, {0, 1, 0}, {0, 0, 0}},
    {"a sphere runs into an edge", {-2, 0, 0.25f}, {-2, 0, 0.25f}, 0.5f, {4, 0, 0}, S0, S1, S2, true, 0.375f, {-1, 0, 0}, {0, 0, 0.25f}},
    {"a sphere runs into a corner", {-2, 0, -2}, {-2, 0, -2}, 0.5f, {4, 0, 4}, S0, S1, S2, true, Diagonal, {-0.70710678f, 0, -0.70710678f}, {0, 0, 0}},
    {"a lying capsule falls onto a face", {-1, 2, 0}, {1, 2, 0}, 0.3f, {0, -4, 0}, W0, W1, W2, true, 0.425f, {0, 1, 0}, {0, 0, 0}},
    {"a lying capsule falls across a small triangle, both ends beside it", {-1, 2, 0.5f}, {1, 2, 0.5f}, 0.3f, {0, -4, 0}, S0, S1, S2, true, 0.425f, {0, 1, 0}, {}},
    {"a standing capsule falls onto a face", {0, 1, 0}, {0, 3, 0}, 0.3f, {0, -4, 0}, W0, W1, W2, true, 0.175f, {0, 1, 0}, {0, 0, 0}},
    {"a standing capsule walks into a wall", {-2, 0.5f, 1}, {-2, 1.5f, 1}, 0.3f, {4, 0, 0}, V0, V1, V2, true, 0.425f, {-1, 0, 0}, {0, 0, 1}},
    {"a standing capsule walks past the end of a wall", {-2, 0.5f, 5}, {-2, 1.5f, 5}, 0.3f, {4, 0, 0}, V0, V1, V2, false, 0, {}, {}},
    {"a standing capsule stops short of a wall", {-2, 0.5f, 1}, {-2, 1.5f, 1}, 0.3f, {1, 0, 0}, V0, V1, V2, false, 0, {}, {}},
};
// clang-format on

TEST(CapsuleSweepTest, FindsTheFirstTouchOfEachShapeAndMotion) {
    for (const SweepCase& c : Cases) {
        SCOPED_TRACE(c.name);
        CapsuleSweep sweep(c.a, c.b, c.radius, c.motion);
        EXPECT_EQ(sweep.Triangle(c.p, c.q, c.r), c.hits);
        // Stops the test here on a mismatch, because the values read below describe a hit.
        ASSERT_EQ(sweep.HasHit(), c.hits);
        if (!c.hits) {
            continue;
        }
        EXPECT_NEAR(sweep.Fraction(), c.fraction, 1e-3f);
        EXPECT_NEAR(sweep.Normal().x(), c.normal.x(), 1e-3f);
        EXPECT_NEAR(sweep.Normal().y(), c.normal.y(), 1e-3f);
        EXPECT_NEAR(sweep.Normal().z(), c.normal.z(), 1e-3f);
        // The touched point lies on the capsule's surface where it stopped.
        const btVector3 shift = c.motion * sweep.Fraction();
        // Moves the segment to where the sweep stopped. This holds for each hit row, including
        // capsules whose exact touch point is not unique.
        EXPECT_NEAR(DistanceToSegment(sweep.Point(), c.a + shift, c.b + shift), c.radius, 2e-3f);
        if (c.a == c.b) {
            EXPECT_NEAR((sweep.Point() - c.point).length(), 0.f, 1e-3f);
        }
    }
}

TEST(CapsuleSweepTest, KeepsTheEarliestTriangle) {
    // Falling onto a floor at height 0 with a shelf at height 1 under it: the shelf is met first,
    // whichever comes in first.
    const btVector3 s0{-5.f, 1.f, -5.f}, s1{0.f, 1.f, 5.f}, s2{5.f, 1.f, -5.f};
    // The floor alone would stop the centre at height 0.5, after 3.5 / 8 = 0.4375. The shelf stops
    // it at 1.5, after 2.5 / 8 = 0.3125, so the second call must improve on the first.
    CapsuleSweep floorFirst({0, 4, 0}, {0, 4, 0}, 0.5f, {0, -8, 0});
    EXPECT_TRUE(floorFirst.Triangle(W0, W1, W2));
    EXPECT_TRUE(floorFirst.Triangle(s0, s1, s2));
    EXPECT_NEAR(floorFirst.Fraction(), 2.5f / 8.f, 1e-3f);

    CapsuleSweep shelfFirst({0, 4, 0}, {0, 4, 0}, 0.5f, {0, -8, 0});
    EXPECT_TRUE(shelfFirst.Triangle(s0, s1, s2));
    // Triangle reports whether this triangle became the new best hit, not whether the path crosses
    // it at all.
    EXPECT_FALSE(shelfFirst.Triangle(W0, W1, W2)) << "the floor further down replaced the shelf";
    EXPECT_NEAR(shelfFirst.Fraction(), 2.5f / 8.f, 1e-3f);
    EXPECT_NEAR(shelfFirst.Point().y(), 1.f, 1e-3f);
}

TEST(CapsuleSweepTest, DistancesBetweenSegmentsAndToBoxes) {
    struct Case {
        const char* name;
        btVector3 a, b;
        float toUnitBox;           // half extents 1
        float toCrossingSegments;  // from (0,-1,1)-(0,1,1)
    };
    // In the last row the line x + z = 6 comes closest to the box edge at (1, 1) in its own end
    // (3, 3), giving sqrt(8). Its closest point to the other segment is (2.5, 3.5), inside it,
    // giving 5 / sqrt(2) = sqrt(12.5).
    const Case cases[] = {
        {"a point at the centre", {0, 0, 0}, {0, 0, 0}, 0.f, 1.f},
        {"through the box", {-3, 0, 0}, {3, 0, 0}, 0.f, 1.f},
        {"level above it", {-3, 2, 0}, {3, 2, 0}, 1.f, std::sqrt(2.f)},
        {"beside a face, along it", {2, -3, 0}, {2, 3, 0}, 1.f, std::sqrt(5.f)},
        {"off a corner", {2, 2, 2}, {3, 3, 3}, std::sqrt(3.f), std::sqrt(6.f)},
        {"nearest at an end, off an edge", {3, 0, 3}, {0, 0, 6}, std::sqrt(8.f), std::sqrt(12.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CapsuleSweep::SegmentBoxDistance(c.a, c.b, {1, 1, 1}), c.toUnitBox, 1e-3f);
        EXPECT_NEAR(CapsuleSweep::SegmentDistance(c.a, c.b, {0, -1, 1}, {0, 1, 1}), c.toCrossingSegments,
                    1e-3f);
        // Swapping the two segments must not change the distance.
        EXPECT_NEAR(CapsuleSweep::SegmentDistance({0, -1, 1}, {0, 1, 1}, c.a, c.b), c.toCrossingSegments,
                    1e-3f);
    }
}

}  // namespace
}  // namespace engine
