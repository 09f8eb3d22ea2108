/*
 * Checks when a soldier may jump over an obstacle and how far the jump carries him. The fixture
 * lays the ground and builds one trigger box with two look objects. A soldier spawned inside the
 * box gets jumpAllowed after a few frames if he faces the look object; MakeJump then starts the
 * clip, and its end clears the jumping flag and moves him. The tests vary his facing, his leaving
 * the trigger during a jump, his never having entered it, and his death.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/battle/flow/JumpObstacleController.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Characters::CharacterJumpObstacle;
using soldier_testing::SoldierTest;

// A low wall across the soldier's way at z = 3, with its trigger reaching from z = 0.5 to 5.5 and a look
// object on each side of it.
class ObstacleJumpTest : public SoldierTest {
  protected:
    ObstacleJumpTest() {
        Ground();
        engine::GameObject& obstacle = engine::GameObject::Create("Obstacle");
        obstacle.SetTag(CharacterJumpObstacle::JumpObstacleTag);
        obstacle.GetTransform().SetPosition({0.f, 1.f, 3.f});
        auto& trigger = obstacle.AddComponent<engine::BoxCollider>();
        trigger.SetIsTrigger(true);
        // Depth 5 around z = 3 gives 3 - 2.5 = 0.5 up to 5.5, and height 2 around y = 1 gives 0 to
        // 2.
        trigger.SetSize({6.f, 2.f, 5.f});
        auto& controller = obstacle.AddComponent<Script::Managers::JumpObstacleController>();
        for (const float z : {1.5f, 4.5f}) {
            engine::GameObject& look = engine::GameObject::Create("Look", &obstacle.GetTransform());
            // The position is set in world space after parenting, so the obstacle's own offset is
            // not added to it.
            look.GetTransform().SetPosition({0.f, 0.f, z});
            controller.lookObjects.push_back(&look.GetTransform());
        }
    }

    static CharacterJumpObstacle& Jump(engine::GameObject& soldier) {
        return *soldier.GetComponent<CharacterJumpObstacle>();
    }

    // Starts a jump and lets its clip run to its end event.
    void JumpAndLand(engine::GameObject& soldier) {
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(Jump(soldier).MakeJump());
        // The extra 0.1 carries the clock past the clip's end event, which is what clears the
        // jumping flag.
        runtime.Advance(Script::Content::JumpClipLength + 0.1);
        EXPECT_FALSE(Hub(soldier).IsJumpingObstacle.Value());
    }
};

TEST_F(ObstacleJumpTest, FacingTheNearestLookObjectAllowsTheJumpWhichLandsBeyondTheWall) {
    // At z = 0.8 he is already inside the trigger, which begins at 0.5, and 0.7 short of the look
    // object at 1.5.
    engine::GameObject& soldier = Spawn(Script::Content::MainPlayerTemplate, {0.f, 0.f, 0.8f});
    Frames(3);
    EXPECT_TRUE(Jump(soldier).jumpAllowed.Value());

    const float before = soldier.GetTransform().Position().z;
    JumpAndLand(soldier);
    // Twice the 0.7 m to the look object ahead.
    EXPECT_NEAR(soldier.GetTransform().Position().z, before + 1.4f, 0.05f);
}

TEST_F(ObstacleJumpTest, TheJumpIsAllowedBelowThirtySixDegreesOnly) {
    struct Case {
        float yaw;
        bool allowed;
    };
    // The limit itself is refused, and turning left counts like turning right. One soldier goes
    // through all the rows, so the flag must also come back: it falls at 36 and rises again at
    // -35.
    const Case cases[] = {{0.f, true}, {35.f, true}, {36.f, false}, {-35.f, true}, {90.f, false}};
    engine::GameObject& soldier = Spawn(Script::Content::MainPlayerTemplate, {0.f, 0.f, 0.8f});
    Frames(3);
    for (const Case& c : cases) {
        // The soldier's origin stands level with the look object, so the angle is the yaw.
        soldier.GetTransform().SetRotation(engine::Quaternion::Euler(0.f, c.yaw, 0.f));
        Frames();
        EXPECT_EQ(Jump(soldier).jumpAllowed.Value(), c.allowed) << c.yaw;
    }
}

TEST_F(ObstacleJumpTest, LeavingTheTriggerForbidsTheJumpAndAJumpEndingThenStaysPut) {
    engine::GameObject& soldier = Spawn(Script::Content::MainPlayerTemplate, {0.f, 0.f, 0.8f});
    Frames(3);
    ASSERT_TRUE(Jump(soldier).jumpAllowed.Value());
    ASSERT_TRUE(Jump(soldier).MakeJump());

    // Takes him out of the trigger while the clip is still running. The flag falls, but the jump
    // goes on to its end.
    Body(soldier).SetPosition({20.f, 0.f, 0.f});
    Frames(2);
    EXPECT_FALSE(Jump(soldier).jumpAllowed.Value());
    // The two frames above already used up part of the clip, so its bare length is enough to pass
    // the end.
    runtime.Advance(Script::Content::JumpClipLength);
    EXPECT_FALSE(Hub(soldier).IsJumpingObstacle.Value());
    EXPECT_NEAR(soldier.GetTransform().Position().z, 0.f, 0.05f) << "no obstacle any more, no displacement";
}

TEST_F(ObstacleJumpTest, ACopyThatNeverEnteredTheTriggerJumpsOnTheSpot) {
    // A copy elsewhere on the map is told to jump by its owner.
    engine::GameObject& copy = Spawn(Script::Content::AiPlayerTemplate, {-30.f, 0.f, 0.f});
    Frames(3);
    // At x = -30 the copy is far outside the box, which spans x from -3 to 3. MakeJump still
    // succeeds below, so it does not depend on jumpAllowed; without an obstacle there is just no
    // displacement.
    EXPECT_FALSE(Jump(copy).jumpAllowed.Value());
    const engine::Vector3 before = copy.GetTransform().Position();
    JumpAndLand(copy);
    EXPECT_NEAR(engine::Vector3::Distance(copy.GetTransform().Position(), before), 0.f, 0.05f);
}

TEST_F(ObstacleJumpTest, ADeadSoldierMayStillStartAJump) {
    engine::GameObject& soldier = Spawn(Script::Content::MainPlayerTemplate, {0.f, 0.f, 0.8f});
    Frames(3);
    Hub(soldier).IsDead.SetValue(true);
    // No frame runs between setting IsDead and this call, so the result is MakeJump's own answer.
    EXPECT_TRUE(Jump(soldier).MakeJump());
}

}  // namespace
