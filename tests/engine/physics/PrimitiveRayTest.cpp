/*
 * Checks PrimitiveRay against simple inside tests written separately for each shape. The first
 * test fires random rays at turned boxes, spheres and capsules, then samples points along each ray
 * to confirm that a hit lies on the way in and that a miss never enters. The second uses fixed
 * rays on shapes at the origin, where the answers are exact.
 */
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>

#include "engine/physics/PrimitiveRay.h"

namespace engine {
namespace {

// Whether a point (in the shape's own frame) lies inside: what the solved hits are checked against.
struct ShapeCase {
    const char* name;
    // Builds the shape afresh. The collision object keeps only a raw pointer to it, so the
    // returned owner has to outlive the object's use.
    std::function<std::unique_ptr<btCollisionShape>()> make;
    std::function<bool(const btVector3&)> inside;
};

// Divides by the squared length without a guard, so a and b must differ.
float ToSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const float t = std::clamp((p - a).dot(ab) / ab.length2(), 0.f, 1.f);
    return (p - (a + ab * t)).length();
}

TEST(PrimitiveRayTest, HitsTurnedShapesWhereTheyBeginAndMissesOnlyWhatTheRayNeverEnters) {
    const ShapeCase shapes[] = {
        {"box",
         [] {
             return std::unique_ptr<btCollisionShape>(
                 std::make_unique<btBoxShape>(btVector3(0.5f, 1.f, 0.25f)));
         },
         [](const btVector3& p) {
             return std::fabs(p.x()) <= 0.5f && std::fabs(p.y()) <= 1.f && std::fabs(p.z()) <= 0.25f;
         }},
        {"sphere", [] { return std::unique_ptr<btCollisionShape>(std::make_unique<btSphereShape>(0.7f)); },
         [](const btVector3& p) { return p.length() <= 0.7f; }},
        {"capsule",
         [] { return std::unique_ptr<btCollisionShape>(std::make_unique<btCapsuleShape>(0.4f, 1.2f)); },
         [](const btVector3& p) {
             // Bullet's capsule height is the distance between the two cap centres, so 1.2 puts
             // them at -0.6 and 0.6, and the whole shape is 1.2 + 2 x 0.4 = 2 long.
             return ToSegment(p, {0.f, -0.6f, 0.f}, {0.f, 0.6f, 0.f}) <= 0.4f;
         }},
        {"capsule along x",
         [] { return std::unique_ptr<btCollisionShape>(std::make_unique<btCapsuleShapeX>(0.3f, 2.f)); },
         [](const btVector3& p) {
             return ToSegment(p, {-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}) <= 0.3f;
         }},
    };
    // A fixed seed keeps the rays the same from run to run, so a failing ray number can be found
    // again.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-2.5f, 2.5f);
    for (const ShapeCase& c : shapes) {
        SCOPED_TRACE(c.name);
        auto shape = c.make();
        btCollisionObject object;
        object.setCollisionShape(shape.get());
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin({1.f, 2.f, -3.f});
        pose.setRotation(btQuaternion(btVector3(1.f, 2.f, 0.5f).normalized(), 0.7f));
        object.setWorldTransform(pose);
        ASSERT_TRUE(PrimitiveRay::Solves(object));
        // Takes world points into the shape's frame. The pose only turns and shifts, so lengths
        // stay the same in both frames.
        const btTransform local = pose.inverse();
        const auto inside = [&](const btVector3& world) { return c.inside(local(world)); };

        int hits = 0;
        int misses = 0;
        for (int i = 0; i < 400; ++i) {
            SCOPED_TRACE(i);
            const btVector3 from =
                pose.getOrigin() + btVector3(spread(random), spread(random), spread(random));
            const btVector3 to = pose.getOrigin() + btVector3(spread(random), spread(random), spread(random));
            const btVector3 span = to - from;
            const float length = span.length();
            PrimitiveRay::Hit hit{};
            if (!PrimitiveRay::Cast(object, from, to, hit)) {
                ++misses;
                // A ray that starts inside is expected to miss, so its path is not sampled.
                if (inside(from)) {
                    continue;
                }
                // Samples both ends and 999 points between. The longest possible ray is 5 x
                // sqrt(3), about 8.7, so the samples are under 9 mm apart.
                for (int k = 0; k <= 1000; ++k) {
                    ASSERT_FALSE(inside(from + span * (static_cast<float>(k) / 1000.f))) << "missed at " << k;
                }
                continue;
            }
            ++hits;
            ASSERT_FALSE(inside(from)) << "hit from inside";
            const float at = hit.fraction * length;
            for (int k = 0; k < 100; ++k) {
                // Each sample is drawn back by 1 mm along the ray, which keeps rounding at the
                // surface from counting as an early entry.
                ASSERT_FALSE(
                    inside(from + span * (hit.fraction * static_cast<float>(k) / 100.f - 1e-3f / length)))
                    << "passed into the shape before the hit";
            }
            // One millimetre past the hit must be inside; with the samples before it, this pins
            // the hit to the entry point.
            EXPECT_TRUE(inside(from + span * ((at + 1e-3f) / length))) << "the hit is not where it enters";
            EXPECT_NEAR(hit.normal.length(), 1.f, 1e-4f);
            EXPECT_LT(hit.normal.dot(span), 0.f) << "the normal does not face the ray";
        }
        // Without enough rays of both kinds the checks above could pass having tested almost
        // nothing.
        EXPECT_GT(hits, 20);
        EXPECT_GT(misses, 20);
    }
}

TEST(PrimitiveRayTest, ARayStartingInsideOrStoppingShortHitsNothing) {
    btSphereShape sphere(1.f);
    btBoxShape box(btVector3(1.f, 1.f, 1.f));
    btCapsuleShape capsule(1.f, 2.f);
    // All three shapes reach from z = -1 to z = 1 on the axis, so the same rays and answers serve
    // for each. The object keeps its default pose at the origin.
    for (btCollisionShape* shape : std::initializer_list<btCollisionShape*>{&sphere, &box, &capsule}) {
        btCollisionObject object;
        object.setCollisionShape(shape);
        PrimitiveRay::Hit hit{};
        EXPECT_FALSE(PrimitiveRay::Cast(object, {0.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, hit)) << "from inside";
        EXPECT_FALSE(PrimitiveRay::Cast(object, {0.f, 0.f, -10.f}, {0.f, 0.f, -3.f}, hit)) << "short";
        EXPECT_FALSE(PrimitiveRay::Cast(object, {0.f, 0.f, -3.f}, {0.f, 0.f, -10.f}, hit)) << "away";
        // The ray is 20 long and meets the surface at z = -1 after 10, hence 0.5.
        ASSERT_TRUE(PrimitiveRay::Cast(object, {0.f, 0.f, -11.f}, {0.f, 0.f, 9.f}, hit));
        EXPECT_NEAR(hit.fraction, 0.5f, 1e-5f);
        EXPECT_NEAR(hit.normal.z(), -1.f, 1e-5f);
    }
}

}  // namespace
}  // namespace engine
