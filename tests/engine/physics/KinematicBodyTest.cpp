#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace engine {
namespace {

using physics_test::MakeBox;
using physics_test::MakeGround;
using physics_test::MakeSoldier;
using physics_test::OneStepPerFrame;

constexpr float Skin = 0.01f;

TEST(KinematicBodyTest, SlidesAlongAWallAndStaysOnTheGroundUnderAConstantDownwardVelocity) {
    testing::SteppedRuntime runtime(OneStepPerFrame());
    MakeGround();
    // Wall face at x = 1.5, long in z.
    MakeBox("Wall", {2.f, 1.5f, 0.f}, {1.f, 3.f, 40.f});
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, -10.f});

    // The way the movement code drives a soldier: horizontal input times m, and -m downwards.
    const float m = 5.f;
    soldier.body->SetVelocity({m, -m, m});
    float lowest = 1.f;
    float highest = -1.f;
    for (int step = 0; step < 100; ++step) {
        runtime.StepFrames(1);
        const Vector3 p = soldier.body->Position();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        ASSERT_TRUE(soldier.body->IsGrounded()) << "step " << step;
    }

    const Vector3 end = soldier.body->Position();
    EXPECT_LE(end.x, 1.5f - 0.35f) << "the capsule went into the wall";
    EXPECT_GT(end.x, 1.5f - 0.35f - 0.05f) << "the capsule does not hug the wall it pushes against";
    // Two seconds at 5 along z; the wall takes nothing of it.
    EXPECT_NEAR(end.z, -10.f + 10.f, 0.2f);
    EXPECT_GE(lowest, 0.f) << "sank into the ground";
    EXPECT_LE(highest, 2.f * Skin) << "lifted off the ground";
    // The velocity is held as set: the game reads back what it wrote.
    EXPECT_EQ(soldier.body->Velocity(), (Vector3{m, -m, m}));
}

TEST(KinematicBodyTest, FallsAtItsVelocityUntilItLands) {
    testing::SteppedRuntime runtime(OneStepPerFrame());
    MakeGround();
    auto soldier = MakeSoldier("Soldier", {0.f, 1.f, 0.f});
    soldier.body->SetVelocity({0.f, -5.f, 0.f});

    runtime.StepFrames(1);
    EXPECT_NEAR(soldier.body->Position().y, 0.9f, 1e-4f);
    EXPECT_FALSE(soldier.body->IsGrounded());

    runtime.StepFrames(20);
    EXPECT_TRUE(soldier.body->IsGrounded());
    EXPECT_NEAR(soldier.body->Position().y, Skin, Skin);
    EXPECT_GT(soldier.body->GroundNormal().y, 0.99f);
}

struct SlopeCase {
    const char* name;
    float slopeDegrees;
    Vector3 velocity;
    // What the body must do over one second.
    float minRise;
    float maxRise;
    float maxHorizontalDrift;  // negative: not checked
};

class KinematicBodySlopeTest : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(KinematicBodySlopeTest, FollowsWalkableSlopesAndTreatsSteepOnesAsWalls) {
    const SlopeCase& c = GetParam();
    testing::SteppedRuntime runtime(OneStepPerFrame());
    MakeGround();
    // A ramp rising towards +x from its foot at x = 1, wide in z.
    const float angle = c.slopeDegrees * Mathf::Deg2Rad;
    const float length = 20.f;
    const Vector3 foot{1.f, 0.f, 0.f};
    const Vector3 center = foot + Vector3{std::cos(angle), std::sin(angle), 0.f} * (length * 0.5f) +
                           Vector3{std::sin(angle), -std::cos(angle), 0.f} * 0.5f;
    GameObject& ramp = MakeBox("Ramp", center, {length, 1.f, 20.f});
    ramp.GetTransform().SetRotation(Quaternion::Euler(0.f, 0.f, c.slopeDegrees));

    // Start on the ramp a little above its surface at x = 4 (or at its foot for the steep one).
    const float startX = c.slopeDegrees > 45.f ? 0.f : 4.f;
    const float surfaceY = c.slopeDegrees > 45.f ? 0.f : (startX - foot.x) * std::tan(angle);
    auto soldier = MakeSoldier("Soldier", {startX, surfaceY + 0.2f, 0.f});
    soldier.body->SetVelocity({0.f, -5.f, 0.f});
    runtime.StepFrames(10);  // settle
    ASSERT_TRUE(soldier.body->IsGrounded());
    const Vector3 settled = soldier.body->Position();

    soldier.body->SetVelocity(c.velocity);
    runtime.StepFrames(50);
    const Vector3 end = soldier.body->Position();
    EXPECT_GE(end.y - settled.y, c.minRise) << c.name;
    EXPECT_LE(end.y - settled.y, c.maxRise) << c.name;
    if (c.maxHorizontalDrift >= 0.f) {
        EXPECT_NEAR(end.x, settled.x, c.maxHorizontalDrift) << c.name;
        EXPECT_NEAR(end.z, settled.z, c.maxHorizontalDrift) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, KinematicBodySlopeTest,
    ::testing::Values(
        // Standing on a 20 degree slope with the constant downward velocity: no creeping down it.
        SlopeCase{"StandingStill", 20.f, {0.f, -5.f, 0.f}, -0.01f, 0.01f, 0.01f},
        // Walking up it at 3 m/s for a second climbs about 3 x tan(20) = 1.09.
        SlopeCase{"WalkingUp", 20.f, {3.f, -3.f, 0.f}, 0.9f, 1.2f, -1.f},
        // A 60 degree face is a wall: walking into it from 1 away stops where the capsule's foot touches
        // it (0.8 on) and climbs nothing.
        SlopeCase{"SteepIsAWall", 60.f, {3.f, -3.f, 0.f}, -0.01f, 0.05f, 0.82f}),
    [](const ::testing::TestParamInfo<SlopeCase>& info) { return std::string(info.param.name); });

TEST(KinematicBodyTest, PositionWritesTeleportWithoutASweep) {
    testing::SteppedRuntime runtime(OneStepPerFrame());
    MakeGround();
    MakeBox("Wall", {2.f, 1.5f, 0.f}, {1.f, 3.f, 40.f});
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    soldier.body->SetVelocity({0.f, -5.f, 0.f});
    runtime.StepFrames(2);

    // Through the wall in one write, by the body and by the transform.
    soldier.body->SetPosition({5.f, 0.f, 0.f});
    EXPECT_EQ(soldier.object->GetTransform().Position(), (Vector3{5.f, 0.f, 0.f}));
    runtime.StepFrames(1);
    EXPECT_NEAR(soldier.body->Position().x, 5.f, 1e-4f);

    soldier.object->GetTransform().SetPosition({-3.f, 0.f, 1.f});
    runtime.StepFrames(1);
    EXPECT_NEAR(soldier.body->Position().x, -3.f, 1e-4f);
    EXPECT_NEAR(soldier.body->Position().z, 1.f, 1e-4f);

    // The moves that follow start from the new place and are swept again: walking back is blocked.
    soldier.body->SetVelocity({5.f, -5.f, 0.f});
    runtime.StepFrames(100);
    EXPECT_LE(soldier.body->Position().x, 1.5f - 0.35f);
}

TEST(KinematicBodyTest, ABodyTeleportedIntoGeometryIsPushedOut) {
    testing::SteppedRuntime runtime(OneStepPerFrame());
    MakeGround();
    MakeBox("Crate", {0.f, 0.5f, 0.f}, {1.f, 1.f, 1.f});
    // Capsule centre 0.1 inside the crate's +x face.
    auto soldier = MakeSoldier("Soldier", {0.5f + 0.35f - 0.1f, 0.f, 0.f});
    soldier.body->SetVelocity({0.f, -5.f, 0.f});

    runtime.StepFrames(1);
    const Vector3 p = soldier.body->Position();
    EXPECT_GE(p.x, 0.5f + 0.35f - 1e-3f);
    EXPECT_LE(p.x, 0.5f + 0.35f + 0.05f);
    EXPECT_TRUE(Physics::OverlapSphere({p.x, 0.5f, 0.f}, 0.34f).empty() ||
                Physics::OverlapSphere({p.x, 0.5f, 0.f}, 0.34f).front()->GetGameObject().Name() == "Soldier");
}

TEST(KinematicBodyTest, AKinematicBodyIgnoresItsVelocity) {
    testing::SteppedRuntime runtime(OneStepPerFrame());
    MakeGround();
    auto soldier = MakeSoldier("Soldier", {0.f, 1.f, 0.f});
    soldier.body->SetIsKinematic(true);
    soldier.body->SetVelocity({5.f, -5.f, 0.f});
    runtime.StepFrames(10);
    EXPECT_EQ(soldier.body->Position(), (Vector3{0.f, 1.f, 0.f}));
    EXPECT_FALSE(soldier.body->IsGrounded());
}

TEST(KinematicBodyTest, DisabledCollidersNeitherBlockNorAreSwept) {
    testing::SteppedRuntime runtime(OneStepPerFrame());
    MakeGround();
    GameObject& wall = MakeBox("Wall", {2.f, 1.5f, 0.f}, {1.f, 3.f, 40.f});
    GameObject& inactiveWall = MakeBox("InactiveWall", {-2.f, 1.5f, 0.f}, {1.f, 3.f, 40.f});
    wall.GetComponent<BoxCollider>()->SetEnabled(false);
    inactiveWall.SetActive(false);

    auto east = MakeSoldier("East", {0.f, 0.f, 0.f});
    east.body->SetVelocity({5.f, -5.f, 0.f});
    auto west = MakeSoldier("West", {0.f, 0.f, 5.f});
    west.body->SetVelocity({-5.f, -5.f, 0.f});
    runtime.StepFrames(50);
    EXPECT_GT(east.body->Position().x, 4.f) << "a disabled collider blocked";
    EXPECT_LT(west.body->Position().x, -4.f) << "a collider on an inactive object blocked";

    // A body whose own capsule is off has nothing to sweep: it moves freely, through the ground too.
    auto ghost = MakeSoldier("Ghost", {10.f, 0.f, 10.f});
    ghost.capsule->SetEnabled(false);
    ghost.body->SetVelocity({0.f, -5.f, 0.f});
    runtime.StepFrames(10);
    EXPECT_NEAR(ghost.body->Position().y, -1.f, 1e-3f);
}

TEST(KinematicBodyTest, BodiesBlockEachOther) {
    testing::SteppedRuntime runtime(OneStepPerFrame());
    MakeGround();
    auto standing = MakeSoldier("Standing", {2.f, 0.f, 0.f});
    standing.body->SetVelocity({0.f, -5.f, 0.f});
    auto walking = MakeSoldier("Walking", {0.f, 0.f, 0.f});
    walking.body->SetVelocity({5.f, -5.f, 0.f});
    runtime.StepFrames(30);
    EXPECT_LE(walking.body->Position().x, 2.f - 0.7f + 1e-3f);
    EXPECT_NEAR(standing.body->Position().x, 2.f, 1e-3f) << "a body pushed another";
}

TEST(KinematicBodyTest, TheLayerMatrixLetsIgnoredLayersPassAndIsOwnedByEachRuntime) {
    LayerMask::SetLayerName(8, "Shootable");
    LayerMask::SetLayerName(9, "Glass");
    {
        testing::SteppedRuntime runtime(OneStepPerFrame());
        MakeGround();
        GameObject& glass = MakeBox("Glass", {2.f, 1.5f, 0.f}, {1.f, 3.f, 40.f});
        glass.SetLayer(LayerMask::NameToLayer("Glass"));
        auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
        soldier.object->SetLayer(LayerMask::NameToLayer("Shootable"));
        Physics::IgnoreLayerCollision(8, 9);
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));

        soldier.body->SetVelocity({5.f, -5.f, 0.f});
        runtime.StepFrames(50);
        EXPECT_GT(soldier.body->Position().x, 4.f);
        // The ground (Default) still holds it up.
        EXPECT_GE(soldier.body->Position().y, 0.f);
    }
    testing::SteppedRuntime next(OneStepPerFrame());
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9)) << "the matrix leaked into the next runtime";
    MakeGround();
    GameObject& glass = MakeBox("Glass", {2.f, 1.5f, 0.f}, {1.f, 3.f, 40.f});
    glass.SetLayer(9);
    auto soldier = MakeSoldier("Soldier", {0.f, 0.f, 0.f});
    soldier.object->SetLayer(8);
    soldier.body->SetVelocity({5.f, -5.f, 0.f});
    next.StepFrames(50);
    EXPECT_LE(soldier.body->Position().x, 1.5f - 0.35f);
}

}  // namespace
}  // namespace engine
