/*
 * Checks how hub state steers a soldier's velocity, yaw and walking blend. The tests write the
 * hub's flags, call the movement methods directly and read the result from the body, the transform
 * or the animator. Aiming swaps the speed and turning multipliers, while death, a jump or healing
 * blocks movement and turning. The multipliers follow the hub once the component has started, so
 * frames must run before the calls.
 */
#include "game/battle/character/CharacterMovements.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "game/battle/character/CharacterHealth.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using Script::Characters::CharacterMovements;
using soldier_testing::SoldierTest;

class CharacterMovementsTest : public SoldierTest {
  protected:
    CharacterMovementsTest()
        : soldier(Spawn(Script::Content::AiPlayerTemplate)),
          movements(*soldier.GetComponent<CharacterMovements>()),
          animator(*soldier.GetComponent<engine::Animator>()) {
        Frames();  // Start: the multipliers follow the hub from now on
    }

    float Yaw() const { return soldier.GetTransform().EulerAngles().y; }

    engine::GameObject& soldier;
    CharacterMovements& movements;
    engine::Animator& animator;
};

void ExpectVector(engine::Vector3 actual, engine::Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// The expected numbers are direction times multiplier: 0.6 and 0.8 at 4 give 2.4 and 3.2, and at
// the aiming multiplier 2 give 1.2 and 1.6. The downward part is the negated multiplier, so it
// halves as well.
TEST_F(CharacterMovementsTest, MoveSetsTheVelocityWithTheConstantDownwardPart) {
    movements.Move(0.6f, 0.8f);
    ExpectVector(Body(soldier).Velocity(), {2.4f, -4.f, 3.2f}, "walking");

    Hub(soldier).IsAiming.SetValue(true);
    movements.Move(0.6f, 0.8f);
    ExpectVector(Body(soldier).Velocity(), {1.2f, -2.f, 1.6f}, "aiming halves it");

    Hub(soldier).IsAiming.SetValue(false);
    movements.Move(0.f, 1.f);
    ExpectVector(Body(soldier).Velocity(), {0.f, -4.f, 4.f}, "back to full speed");
}

TEST_F(CharacterMovementsTest, DeadJumpingOrHealingStandsStillButKeepsPressingDown) {
    struct Case {
        const char* state;
        // A pointer to the hub member lets one loop body set a different flag in each case.
        Script::Utils::Reactive<bool> Script::Characters::CharacterDependencies::*field;
        bool aimingFirst;
        float expectedDown;
    };
    const Case cases[] = {
        {"dead", &Script::Characters::CharacterDependencies::IsDead, false, -4.f},
        {"jumping", &Script::Characters::CharacterDependencies::IsJumpingObstacle, false, -4.f},
        {"healing", &Script::Characters::CharacterDependencies::IsHealing, false, -4.f},
        // Aiming while jumping: still, at the aiming multiplier's downward speed.
        {"jumping while aiming", &Script::Characters::CharacterDependencies::IsJumpingObstacle, true, -2.f},
    };
    for (const Case& c : cases) {
        // A fresh soldier for each case keeps the flags of the previous one from leaking in.
        engine::GameObject& other = Spawn(Script::Content::AiPlayerTemplate);
        Frames();
        auto& hub = Hub(other);
        auto& move = *other.GetComponent<CharacterMovements>();
        hub.IsAiming.SetValue(c.aimingFirst);
        (hub.*c.field).SetValue(true);
        const engine::Quaternion before = other.GetTransform().Rotation();
        // A marker value: Animating(1, 1) would overwrite it if the blocked state let the call
        // through.
        other.GetComponent<engine::Animator>()->SetFloat("SpeedY", 0.25f);

        move.Move(1.f, 0.f);
        move.Turn(100.f);
        move.LookAt({10.f, 0.f, 0.f});
        move.Animating(1.f, 1.f);

        ExpectVector(Body(other).Velocity(), {0.f, c.expectedDown, 0.f}, c.state);
        EXPECT_EQ(other.GetTransform().Rotation(), before) << c.state;
        EXPECT_FLOAT_EQ(other.GetComponent<engine::Animator>()->GetFloat("SpeedY"), 0.25f) << c.state;
    }
}

// Yaw accumulates over the calls: 50 x 0.2 = 10, then 40 x 0.075 = 3 more makes 13, and the same
// distance back returns to 10.
TEST_F(CharacterMovementsTest, TurningIsPointTwoDegreesPerPixelOrPointZeroSevenFiveWhileAiming) {
    movements.Turn(50.f);
    EXPECT_NEAR(Yaw(), 10.f, 1e-3f);

    Hub(soldier).IsAiming.SetValue(true);
    movements.Turn(40.f);
    EXPECT_NEAR(Yaw(), 13.f, 1e-3f);

    movements.Turn(-40.f);
    EXPECT_NEAR(Yaw(), 10.f, 1e-3f);
}

// The two axes scale differently: 0.6 becomes 0.9 (x 1.5) and -0.8 becomes -1.6 (x 2). Aiming
// halves both.
TEST_F(CharacterMovementsTest, AnimatingFeedsTheWalkingBlend) {
    movements.Animating(0.6f, -0.8f);
    EXPECT_FLOAT_EQ(animator.GetFloat("SpeedX"), 0.9f);
    EXPECT_FLOAT_EQ(animator.GetFloat("SpeedY"), -1.6f);

    Hub(soldier).IsAiming.SetValue(true);
    movements.Animating(0.6f, -0.8f);
    EXPECT_FLOAT_EQ(animator.GetFloat("SpeedX"), 0.45f);
    EXPECT_FLOAT_EQ(animator.GetFloat("SpeedY"), -0.8f);
}

TEST_F(CharacterMovementsTest, LookAtTurnsTowardThePointByYawOnly) {
    // A point to the right and above: a full turn would face +x without pitching.
    for (int i = 0; i < 200; ++i) {
        // A call closes a twelfth of the remaining angle, so the yaw approaches its target without
        // reaching it in one step. After 200 calls about (11/12)^200 of the 90 degrees is left,
        // far below the tolerance.
        movements.LookAt({10.f, 5.f, 0.f});
        Frames();
    }
    const engine::Vector3 forward = soldier.GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.f, 1e-3f);
    EXPECT_NEAR(forward.y, 0.f, 1e-5f);

    // One frame of 1/60 s moves a twelfth of the way (time x 5).
    soldier.GetTransform().SetRotation({});
    // From yaw 0 the target is 90 degrees away, so one call should turn 90 / 12 = 7.5 degrees.
    movements.LookAt({10.f, 0.f, 0.f});
    EXPECT_NEAR(Yaw(), 90.f * engine::Time::DeltaTime() * 5.f, 0.05f);
}

TEST_F(CharacterMovementsTest, ACharacterAimingAtStartMovesAtTheAimingSpeed) {
    engine::GameObject& other = Spawn(Script::Content::AiPlayerTemplate);
    // Set before the first frame, so the component has to take over the value already in the hub
    // at its start and cannot rely on a later change.
    Hub(other).IsAiming.SetValue(true);
    Frames();
    EXPECT_FLOAT_EQ(other.GetComponent<CharacterMovements>()->CurrentMoveSpeedMultiplier(), 2.f);
    EXPECT_FLOAT_EQ(other.GetComponent<CharacterMovements>()->CurrentTurningMultiplier(), 0.075f);
}

}  // namespace
