#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputInjector.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "engine/testing/SteppedRuntime.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/content/Characters.h"
#include "game/content/GameContent.h"
#include "game/content/Maps.h"

// The main player on every map, steered the way a phone steers it: a finger on the left half of the
// screen walks, one on the right half turns. Touches go in through the input injector; nothing is
// called on the soldier except to put it into the states that must stop it.
namespace {

using engine::InputInjector;
using engine::Vector3;

const char* const Maps[] = {"Tutorial_Map",  "USSR_MP_Map",         "Egypet_MP_Map", "Germany_MP_Map",
                            "France_MP_Map", "MilitaryBase_MP_Map", "Jungle_MP_Map"};

constexpr int StickFinger = 1;
constexpr int LookFinger = 2;
constexpr engine::Vector2 StickCentre{400.f, 300.f};

class MainPlayerOnMapsTest : public ::testing::TestWithParam<const char*> {
  protected:
    MainPlayerOnMapsTest() {
        Script::Content::RegisterGameContent();
        // The test places its own soldier: no match sets up on the map.
        Script::Content::RegisterMapScenes(Script::Content::MapContent::GeometryOnly);
        EXPECT_TRUE(engine::SceneRegistry::Has(GetParam())) << "the game's content builds every map";
    }

    engine::GameObject& SpawnAtFirstPoint() {
        engine::GameObject* points = engine::GameObject::Find("SpawnPoints");
        EXPECT_NE(points, nullptr);
        EXPECT_GT(points->GetTransform().ChildCount(), 0);
        const Vector3 at = points->GetTransform().GetChild(0)->Position();
        const float yaw = OpenestYaw(at);
        engine::GameObject* root = engine::GameObject::Find(Script::Content::CharactersRootName);
        EXPECT_NE(root, nullptr);
        engine::GameObject* soldier = engine::Objects::Instantiate(
            Script::Content::MainPlayerTemplate, at, engine::Quaternion::Euler(0.f, yaw, 0.f),
            root != nullptr ? &root->GetTransform() : nullptr);
        EXPECT_NE(soldier, nullptr);
        return *soldier;
    }

    // The direction (of sixteen) with the longest free line at waist height, so the walk meets no wall.
    static float OpenestYaw(Vector3 from) {
        float bestYaw = 0.f;
        float bestDistance = -1.f;
        for (int i = 0; i < 16; ++i) {
            const float yaw = 22.5f * static_cast<float>(i);
            const Vector3 direction = engine::Quaternion::Euler(0.f, yaw, 0.f) * Vector3::Forward();
            engine::RaycastHit hit;
            const bool blocked =
                engine::Physics::Raycast(from + Vector3{0.f, 1.f, 0.f}, direction, 50.f, hit);
            const float free = blocked ? hit.distance : 50.f;
            if (free > bestDistance) {
                bestDistance = free;
                bestYaw = yaw;
            }
        }
        EXPECT_GT(bestDistance, 4.f) << "no open direction at the spawn point";
        return bestYaw;
    }

    static Vector3 Flat(Vector3 v) { return {v.x, 0.f, v.z}; }
    static float Yaw(const engine::GameObject& soldier) { return soldier.GetTransform().EulerAngles().y; }
    static float YawDifference(float to, float from) { return std::remainder(to - from, 360.f); }

    void HoldStickForward() {
        InputInjector::BeginTouch(StickFinger, StickCentre);
        runtime.StepFrames(1);
        InputInjector::MoveTouch(StickFinger, StickCentre + engine::Vector2{0.f, 120.f});
        runtime.StepFrames(3);  // the axis reaches the stick holder, then the soldier
    }

    // Swipes the right half by `pixels` per frame for `frames` frames, then lets the soldier read the last.
    void Swipe(float pixels, int frames) {
        engine::Vector2 at{1400.f, 500.f};
        InputInjector::BeginTouch(LookFinger, at);
        runtime.StepFrames(1);
        for (int i = 0; i < frames; ++i) {
            at.x += pixels;
            InputInjector::MoveTouch(LookFinger, at);
            runtime.StepFrames(1);
        }
        InputInjector::EndTouch(LookFinger);
        runtime.StepFrames(3);
    }

    // Horizontal distance walked along the soldier's facing during `seconds`.
    float Walk(engine::GameObject& soldier, double seconds) {
        const Vector3 start = soldier.GetTransform().Position();
        runtime.Advance(seconds);
        return Vector3::Dot(Flat(soldier.GetTransform().Position() - start),
                            Flat(soldier.GetTransform().Forward()));
    }

    static void ExpectStandingStill(engine::GameObject& soldier, const char* why) {
        const Vector3 v = soldier.GetComponent<engine::KinematicBody>()->Velocity();
        EXPECT_FLOAT_EQ(v.x, 0.f) << why;
        EXPECT_FLOAT_EQ(v.z, 0.f) << why;
        EXPECT_FLOAT_EQ(v.y, -4.f) << why << ": the downward part stays";
    }

    engine::testing::SteppedRuntime runtime;
};

TEST_P(MainPlayerOnMapsTest, TheSoldierWalksAndTurnsOnTheTouchAreas) {
    runtime.LoadScene(GetParam());
    ASSERT_EQ(engine::SceneManager::GetActiveScene().Name(), GetParam());
    ASSERT_NE(engine::Objects::Instantiate(Script::Content::TouchControlsTemplate), nullptr);
    engine::GameObject& soldier = SpawnAtFirstPoint();
    auto& body = *soldier.GetComponent<engine::KinematicBody>();
    runtime.Advance(0.5);
    ASSERT_TRUE(body.IsGrounded()) << "the soldier stands on the map's ground";
    const float groundY = soldier.GetTransform().Position().y;

    // Walking: 4 m/s along the facing, on the ground.
    HoldStickForward();
    const float walked = Walk(soldier, 0.5);
    EXPECT_NEAR(walked, 2.f, 0.15f);
    EXPECT_NEAR(body.Velocity().y, -4.f, 1e-4f);
    EXPECT_NEAR(soldier.GetTransform().Position().y, groundY, 0.25f);
    EXPECT_TRUE(body.IsGrounded());
    EXPECT_FLOAT_EQ(soldier.GetComponent<engine::Animator>()->GetFloat("SpeedY"), 2.f);

    // Turning: 0.2 degrees per pixel of the right-half finger.
    InputInjector::EndTouch(StickFinger);
    runtime.StepFrames(3);
    float before = Yaw(soldier);
    Swipe(25.f, 8);
    EXPECT_NEAR(YawDifference(Yaw(soldier), before), 40.f, 0.05f);

    // Aiming halves the speed and slows turning to 0.075 degrees per pixel.
    auto& hub = *soldier.GetComponent<Script::Characters::CharacterDependencies>();
    Swipe(-25.f, 8);  // face the open direction again
    hub.IsAiming.SetValue(true);
    HoldStickForward();
    EXPECT_NEAR(Walk(soldier, 0.5), 1.f, 0.1f);
    EXPECT_NEAR(body.Velocity().y, -2.f, 1e-4f);
    InputInjector::EndTouch(StickFinger);
    runtime.StepFrames(3);
    before = Yaw(soldier);
    Swipe(25.f, 8);
    EXPECT_NEAR(YawDifference(Yaw(soldier), before), 15.f, 0.05f);
    Swipe(-25.f, 8);
    hub.IsAiming.SetValue(false);
}

TEST_P(MainPlayerOnMapsTest, HealingJumpingOrDeadTheSoldierStandsStillOnTheHeldStick) {
    runtime.LoadScene(GetParam());
    ASSERT_NE(engine::Objects::Instantiate(Script::Content::TouchControlsTemplate), nullptr);
    engine::GameObject& soldier = SpawnAtFirstPoint();
    auto& hub = *soldier.GetComponent<Script::Characters::CharacterDependencies>();
    runtime.Advance(0.5);
    HoldStickForward();

    // Healing: still while it runs, walking again as soon as it ends (the lock stops aiming, not legs).
    hub.IsHealing.SetValue(true);
    runtime.StepFrames(1);
    ExpectStandingStill(soldier, "healing");
    EXPECT_NEAR(Walk(soldier, 0.3), 0.f, 1e-3f);
    hub.IsHealing.SetValue(false);
    EXPECT_GT(Walk(soldier, 0.3), 1.f);

    // Jumping: still from the jump until the clip's end event, then walking on.
    ASSERT_TRUE(soldier.GetComponent<Script::Characters::CharacterJumpObstacle>()->MakeJump());
    runtime.StepFrames(1);
    ExpectStandingStill(soldier, "jumping");
    const float yaw = Yaw(soldier);
    Swipe(25.f, 4);
    EXPECT_FLOAT_EQ(Yaw(soldier), yaw) << "no turning while jumping";
    runtime.RunUntil([&] { return !hub.IsJumpingObstacle.Value(); }, 120);
    ASSERT_FALSE(hub.IsJumpingObstacle.Value()) << "the jump clip's end released the soldier";
    EXPECT_GT(Walk(soldier, 0.3), 1.f);

    // Dead: still for good, and the body no longer moves.
    soldier.GetComponent<Script::Characters::CharacterHealth>()->Death(soldier.GetTransform().Position() +
                                                                       soldier.GetTransform().Forward());
    runtime.StepFrames(1);
    ExpectStandingStill(soldier, "dead");
    EXPECT_NEAR(Walk(soldier, 0.5), 0.f, 1e-3f);
    EXPECT_TRUE(soldier.GetComponent<engine::Animator>()->IsInState("Death"));
}

INSTANTIATE_TEST_SUITE_P(EveryMap, MainPlayerOnMapsTest, ::testing::ValuesIn(Maps),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
