/*
 * Checks a soldier's obstacle jump: starting it sets a hub flag, and the clip's end event clears
 * the flag and moves him past the look object. The fixture runs frames on solid ground first, so
 * both tests begin with a started soldier.
 */
#include "game/battle/character/CharacterJumpObstacle.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "game/battle/character/CharacterMovements.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Characters::CharacterJumpObstacle;
using soldier_testing::SoldierTest;

class CharacterJumpObstacleTest : public SoldierTest {
  protected:
    CharacterJumpObstacleTest() : soldier(Spawn()), jump(*soldier.GetComponent<CharacterJumpObstacle>()) {
        Ground();
        Frames();
    }

    engine::GameObject& soldier;
    CharacterJumpObstacle& jump;
};

TEST_F(CharacterJumpObstacleTest, TheJumpClipsEndEventLandsTheSoldierBeyondTheObstacle) {
    // The look object the soldier faces stands 1.5 m ahead.
    engine::GameObject& look = engine::GameObject::Create("Look");
    look.GetTransform().SetPosition({0.f, 0.f, 1.5f});
    jump.SetLookObjects({engine::Ref(look)}, 0);

    ASSERT_TRUE(jump.MakeJump());
    EXPECT_TRUE(Hub(soldier).IsJumpingObstacle.Value());
    EXPECT_FALSE(jump.MakeJump());  // one jump at a time

    // Stops 0.1 s short of the clip's end: he has not moved, so the displacement belongs to the
    // end event. The next 0.15 s pass that end by 0.05 s and leave him at z = 3, twice the 1.5 m
    // to the look object.
    runtime.Advance(Script::Content::JumpClipLength - 0.1);
    EXPECT_TRUE(Hub(soldier).IsJumpingObstacle.Value());
    EXPECT_NEAR(soldier.GetTransform().Position().z, 0.f, 1e-3f);

    runtime.Advance(0.15);
    EXPECT_FALSE(Hub(soldier).IsJumpingObstacle.Value());
    EXPECT_NEAR(soldier.GetTransform().Position().z, 3.f, 1e-2f);
    auto* animator = soldier.GetComponent<engine::Animator>();
    EXPECT_FALSE(animator->GetBool("JumpObstacle"));
    EXPECT_EQ(animator->TriggerSetCount("JumpObstacle"), 1);

    Frames(5);
    EXPECT_TRUE(animator->IsInState("Locomotion"));
}

// The accepted call comes last, since a running jump would itself refuse another. Each flag is
// cleared before the next is set, so a refusal has one cause.
TEST_F(CharacterJumpObstacleTest, AJumpIsRefusedWhileReloadingOrHealingButNotWhenDead) {
    Hub(soldier).IsReloading.SetValue(true);
    EXPECT_FALSE(jump.MakeJump());
    Hub(soldier).IsReloading.SetValue(false);
    Hub(soldier).IsHealing.SetValue(true);
    EXPECT_FALSE(jump.MakeJump());
    Hub(soldier).IsHealing.SetValue(false);
    Hub(soldier).IsDead.SetValue(true);
    EXPECT_TRUE(jump.MakeJump());
}

}  // namespace
