/*
 * A camera is stepped frame by frame behind a character, and its position, rotation and field of
 * view are compared with values the tests work out from the character's own transform. SetTarget()
 * jumps to the new place and resets the view, while later frames ease toward it by the frame time
 * multiplied by a speed. Changes of IsAiming and IsDead on the character reach the controller at
 * once and switch the offset and overlay without a frame; only the easing needs frames. The field
 * of view changes only when an overlay exists, so tests that follow it call Overlay() before
 * aiming starts.
 */
#include "game/battle/camera/CameraController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/hud/UiAimingMask.h"

// The battle camera against a bare character hub: where it stands and looks, how it eases, and what
// the target's aiming does to the offset, the field of view and the aiming overlay.
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using Script::Characters::CharacterDependencies;
using Script::Enums::WeaponAimingType;
using Script::Ui::Battle::Hud::UiAimingMask;
using Script::Utils::CameraController;

// In each offset x runs along the character's forward and y is height, so {-3, 2} is three behind
// and two up. The three differ, which lets CurrentOffset() tell which one was chosen.
constexpr Vector2 Normal{-3.f, 2.f};
constexpr Vector2 Aiming{-1.5f, 1.6f};
constexpr Vector2 Scope{-1.f, 1.5f};
// Distance ahead of the character of the point the camera looks at.
constexpr float Look = 5.f;

// Each axis is compared alone and may be off by the full tolerance; `what` names the check when
// one fails.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The angle between two rotations, in degrees.
float Degrees(Quaternion a, Quaternion b) {
    return Quaternion::Angle(a, b);
}

class CameraControllerTest : public ::testing::Test {
  protected:
    CameraControllerTest() {
        engine::GameObject& object = engine::GameObject::Create("BattleCamera");
        object.SetTag("MainCamera");
        // The starting place and field of view are ones that SetTarget() is expected to replace,
        // so a missing jump or reset shows up.
        object.GetTransform().SetPosition({0.f, 10.f, -20.f});
        camera = &object.AddComponent<engine::Camera>();
        camera->SetFieldOfView(40.f);
        controller = &object.AddComponent<CameraController>();
        // No default target is given here, so the offsets only have to be in place before a test
        // calls SetTarget().
        controller->targetOffset = Normal;
        controller->targetOffsetAiming = Aiming;
        controller->targetOffsetAimingSniper = Scope;
        controller->lookOffset = Look;
    }

    // A character hub at `position` facing `yaw` degrees about the vertical.
    CharacterDependencies& Character(Vector3 position, float yaw, const std::string& name = "Soldier") {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(Quaternion::Euler(0.f, yaw, 0.f));
        return object.AddComponent<CharacterDependencies>();
    }

    // The aiming overlay of the HUD; its groups are shown until it wakes.
    UiAimingMask& Overlay() {
        engine::GameObject& object = engine::GameObject::Create("AimingMask");
        // Kept inactive until both groups are assigned, because the mask clears them when it wakes
        // and needs them by then.
        object.SetActive(false);
        auto& mask = object.AddComponent<UiAimingMask>();
        mask.Default = engine::GameObject::Create("Default").AddComponent<engine::ui::CanvasGroup>();
        mask.Sniper = engine::GameObject::Create("Sniper").AddComponent<engine::ui::CanvasGroup>();
        object.SetActive(true);
        return mask;
    }

    // Where the camera stands for `offset` behind and above the character, before any side shift.
    static Vector3 Place(const CharacterDependencies& character, Vector2 offset) {
        const engine::Transform& t = character.GetTransform();
        // For a soldier at (10, 0, 5) facing +x, {-3, 2} gives (7, 2, 5): the negative x steps
        // back along forward, and the height is added straight up whatever the yaw.
        return t.Position() + t.Forward() * offset.x + Vector3(0.f, offset.y, 0.f);
    }
    static Vector3 LookPoint(const CharacterDependencies& character) {
        const engine::Transform& t = character.GetTransform();
        // The same soldier gives (15, 0, 5). The point stays at the character's own height, so a
        // raised camera looks slightly down.
        return t.Position() + t.Forward() * Look;
    }

    engine::Transform& Camera() const { return camera->GetTransform(); }
    void Frames(int count = 1) { runtime.StepFrames(count); }
    // Runs frames until the field of view has stopped changing.
    void SettleFov() {
        // The limit makes a change that never ends fail instead of hanging. A failed ASSERT leaves
        // only this helper, and the calling test goes on.
        ASSERT_TRUE(runtime.RunUntil([&] { return !controller->IsChangingFov(); }, 2000));
    }

    // Declared before the pointers and ready before the constructor body creates objects in it.
    // The camera and controller pointers own nothing and must not be used once a test destroys the
    // camera's object.
    engine::testing::SteppedRuntime runtime;
    engine::Camera* camera = nullptr;
    CameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, ANewTargetMakesTheCameraJumpBehindItWithTheDefaultFieldOfView) {
    CharacterDependencies& soldier = Character({10.f, 0.f, 5.f}, 90.f);
    controller->SetTarget(soldier.GetTransform());

    EXPECT_EQ(controller->Target(), &soldier.GetGameObject());
    EXPECT_EQ(camera->FieldOfView(), CameraController::DefaultFov);
    EXPECT_EQ(controller->CurrentOffset(), Normal);
    // Facing +x, so behind is toward -x; the view is shifted a little to its right.
    ExpectNear(Camera().Position(),
               Vector3(7.f, 2.f, 5.f) + Camera().Right() * CameraController::AimingSideShift, 1e-4f,
               "jump place");
    // A level right vector means the camera has no roll, so the side shift does not change its
    // height.
    EXPECT_NEAR(Camera().Right().y, 0.f, 1e-6f);
    const Vector3 toLook = (LookPoint(soldier) - Camera().Position()).Normalized();
    // A dot product of 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(Vector3::Dot(Camera().Forward(), toLook), 0.9999f) << "looks at the point ahead of the soldier";

    // Only an aiming view keeps the side shift; the normal follow eases out of it.
    Frames(120);
    ExpectNear(Camera().Position(), Place(soldier, Normal), 1e-4f, "at rest");
    EXPECT_EQ(camera->FieldOfView(), CameraController::DefaultFov);
}

TEST_F(CameraControllerTest, NotAimingTheCameraLagsInPositionAndRotation) {
    CharacterDependencies& soldier = Character({0.f, 0.f, 0.f}, 0.f);
    controller->SetTarget(soldier.GetTransform());
    Frames();

    // The soldier runs forward and turns right.
    soldier.GetTransform().SetPosition({0.f, 0.f, 10.f});
    soldier.GetTransform().SetRotation(Quaternion::Euler(0.f, 90.f, 0.f));
    const Vector3 start = Camera().Position();
    const Quaternion startRotation = Camera().Rotation();
    // Taken from the position before the step, since the controller turns by where it stood at the
    // start of the frame, not by where it moves to.
    const Quaternion wanted = Quaternion::LookRotation(LookPoint(soldier) - start);
    Frames();

    // Read after the step, so it is the length of the frame just run, the same one the controller
    // eased with.
    const float dt = engine::Time::DeltaTime();
    ExpectNear(Camera().Position(),
               Vector3::Lerp(start, Place(soldier, Normal), dt * CameraController::FollowSpeed), 1e-4f,
               "one frame of the follow");
    const float turned = Degrees(startRotation, Camera().Rotation());
    // One frame covers the share dt * RotationSpeed of the whole angle, just as the position
    // covers dt * FollowSpeed of the distance.
    EXPECT_NEAR(turned, Degrees(startRotation, wanted) * dt * CameraController::RotationSpeed, 0.05f);
    EXPECT_GT(Degrees(Camera().Rotation(), wanted), 1.f) << "the turn is eased, not at once";

    Frames(240);
    ExpectNear(Camera().Position(), Place(soldier, Normal), 1e-3f, "caught up");
    const Vector3 toLook = (LookPoint(soldier) - Camera().Position()).Normalized();
    EXPECT_GT(Vector3::Dot(Camera().Forward(), toLook), 0.9999f);
}

TEST_F(CameraControllerTest, WhileAimingTheRotationIsSetEveryFrameAndOnlyThePositionLags) {
    Overlay();
    CharacterDependencies& soldier = Character({0.f, 0.f, 0.f}, 0.f);
    controller->SetTarget(soldier.GetTransform());
    soldier.IsAiming.SetValue(true);
    ASSERT_TRUE(controller->IsCharacterAiming());

    // The steps are large on purpose: from 75 to -40 is a turn of 115 degrees, which an eased
    // rotation would not finish in one frame.
    for (const float yaw : {30.f, 75.f, -40.f}) {
        soldier.GetTransform().SetRotation(Quaternion::Euler(0.f, yaw, 0.f));
        const Vector3 start = Camera().Position();
        Frames();
        const Quaternion wanted = Quaternion::LookRotation(LookPoint(soldier) - start);
        EXPECT_LT(Degrees(Camera().Rotation(), wanted), 0.05f) << "turned at once to " << yaw;

        const float dt = engine::Time::DeltaTime();
        // Uses the right vector after the frame, because the controller sets the rotation first
        // and shifts the position along the new direction.
        const Vector3 desired = Place(soldier, Aiming) + Camera().Right() * CameraController::AimingSideShift;
        ExpectNear(Camera().Position(), Vector3::Lerp(start, desired, dt * CameraController::FollowSpeed),
                   1e-4f, "eased toward the shoulder at " + std::to_string(yaw));
        EXPECT_GT(Vector3::Distance(Camera().Position(), desired), 0.01f) << "the position still lags";
    }
}

// One weapon kind with the offset and the overlay alphas it should give; in each row used below
// exactly one overlay group is shown.
struct AimView {
    const char* name;
    WeaponAimingType type;
    Vector2 offset;
    float defaultAlpha;
    float sniperAlpha;
};

// Test names stay the same from build to build.
void PrintTo(const AimView& view, std::ostream* out) {
    *out << view.name;
}

class CameraAimViewTest : public CameraControllerTest, public ::testing::WithParamInterface<AimView> {};

TEST_P(CameraAimViewTest, AimingTakesTheWeaponsOffsetAndOverlayAndEasesTheFieldOfViewTo50AndBack) {
    const AimView& view = GetParam();
    UiAimingMask& overlay = Overlay();
    CharacterDependencies& soldier = Character({0.f, 0.f, 0.f}, 0.f);
    // Set before aiming starts, because the offset and overlay are chosen when IsAiming changes.
    soldier.aimingType = view.type;
    controller->SetTarget(soldier.GetTransform());
    EXPECT_EQ(overlay.Default->Alpha(), 0.f) << "cleared when it woke";
    EXPECT_EQ(overlay.Sniper->Alpha(), 0.f);

    soldier.IsAiming.SetValue(true);
    // Checked before any frame runs: offset and overlay switch at once, and only the field of view
    // takes time.
    EXPECT_EQ(controller->CurrentOffset(), view.offset);
    EXPECT_EQ(overlay.Default->Alpha(), view.defaultAlpha);
    EXPECT_EQ(overlay.Sniper->Alpha(), view.sniperAlpha);
    Frames();
    // After one frame the value has to lie strictly between both ends, which shows that the change
    // has begun and has not jumped.
    const float firstStep = camera->FieldOfView();
    EXPECT_LT(firstStep, CameraController::DefaultFov);
    EXPECT_GT(firstStep, CameraController::AimingFov + CameraController::FovTolerance)
        << "eased, not at once";
    SettleFov();
    EXPECT_NEAR(camera->FieldOfView(), CameraController::AimingFov, CameraController::FovTolerance);

    // Death turns aiming off: back to the normal view.
    soldier.IsDead.SetValue(true);
    // The test never clears IsAiming itself; the death alone ends the aiming view, again before
    // any frame.
    EXPECT_FALSE(controller->IsCharacterAiming());
    EXPECT_EQ(controller->CurrentOffset(), Normal);
    EXPECT_EQ(overlay.Default->Alpha(), 0.f);
    EXPECT_EQ(overlay.Sniper->Alpha(), 0.f);
    SettleFov();
    EXPECT_NEAR(camera->FieldOfView(), CameraController::DefaultFov, CameraController::FovTolerance);
    Frames(60);
    ExpectNear(Camera().Position(), Place(soldier, Normal), 0.05f, "the dead are still followed");
}

INSTANTIATE_TEST_SUITE_P(Weapons, CameraAimViewTest,
                         ::testing::Values(AimView{"Default", WeaponAimingType::Default, Aiming, 1.f, 0.f},
                                           AimView{"Sniper", WeaponAimingType::Sniper, Scope, 0.f, 1.f}),
                         [](const ::testing::TestParamInfo<AimView>& info) {
                             // This becomes the last part of the test's name, so each name must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(CameraControllerTest, AnUnknownAimingTypeIsLoggedAndAimsAsADefaultWeapon) {
    UiAimingMask& overlay = Overlay();
    CharacterDependencies& soldier = Character({0.f, 0.f, 0.f}, 0.f);
    soldier.aimingType = static_cast<WeaponAimingType>(7);
    controller->SetTarget(soldier.GetTransform());

    // Started after SetTarget(), so it records only what the aiming causes.
    engine::testing::LogCapture log;
    soldier.IsAiming.SetValue(true);
    const std::vector<std::string> errors = log.Texts(engine::LogLevel::Error);
    // Each() also passes on an empty list, so this check is what proves that something was logged.
    // The message may come more than once, so no count is expected.
    EXPECT_THAT(errors, ::testing::Not(::testing::IsEmpty()));
    EXPECT_THAT(errors, ::testing::Each(std::string("[CameraController] Unknown WeaponAimingType 7")));
    EXPECT_EQ(controller->CurrentOffset(), Aiming);
    // The offset and field of view follow the default weapon, but neither overlay group is shown
    // for an unknown type.
    EXPECT_EQ(overlay.Default->Alpha(), 0.f);
    EXPECT_EQ(overlay.Sniper->Alpha(), 0.f);
    SettleFov();
    EXPECT_NEAR(camera->FieldOfView(), CameraController::AimingFov, CameraController::FovTolerance);
}

TEST_F(CameraControllerTest, WithoutTheOverlayAimingMovesTheCameraButKeepsTheFieldOfView) {
    CharacterDependencies& soldier = Character({0.f, 0.f, 0.f}, 0.f);
    controller->SetTarget(soldier.GetTransform());
    soldier.IsAiming.SetValue(true);
    EXPECT_EQ(controller->CurrentOffset(), Aiming);
    // No UiAimingMask exists in this test, and without one the controller starts no change of the
    // field of view, though the offset still switches.
    EXPECT_FALSE(controller->IsChangingFov());
    Frames(120);
    EXPECT_EQ(camera->FieldOfView(), CameraController::DefaultFov);
}

TEST_F(CameraControllerTest, ANewTargetTakesOverTheAimingAndStopsAChangeOfTheOldOne) {
    Overlay();
    CharacterDependencies& first = Character({0.f, 0.f, 0.f}, 0.f, "First");
    CharacterDependencies& second = Character({50.f, 0.f, 0.f}, 180.f, "Second");
    controller->SetTarget(first.GetTransform());
    first.IsAiming.SetValue(true);
    Frames(5);
    // Makes sure the switch below happens in the middle of a change; with the change already over,
    // the test would prove nothing.
    ASSERT_TRUE(controller->IsChangingFov());

    controller->SetTarget(second.GetTransform());
    EXPECT_EQ(camera->FieldOfView(), CameraController::DefaultFov);
    EXPECT_FALSE(controller->IsCharacterAiming());
    EXPECT_EQ(controller->CurrentOffset(), Normal);
    // The second soldier faces -z, so three behind it is toward +z: the place is (50, 2, 3) before
    // the side shift.
    ExpectNear(Camera().Position(),
               Place(second, Normal) + Camera().Right() * CameraController::AimingSideShift, 1e-4f,
               "jumped to the second");
    Frames(60);
    EXPECT_EQ(camera->FieldOfView(), CameraController::DefaultFov) << "the old change does not run on";

    // The first no longer steers the camera; the second does.
    first.IsAiming.SetValue(false);
    // The first was still aiming, so it goes off and on again: two real changes that a handler
    // left on it would act on.
    first.IsAiming.SetValue(true);
    EXPECT_FALSE(controller->IsCharacterAiming());
    EXPECT_FALSE(controller->IsChangingFov());
    second.IsAiming.SetValue(true);
    EXPECT_TRUE(controller->IsCharacterAiming());
    EXPECT_EQ(controller->CurrentOffset(), Aiming);
}

TEST_F(CameraControllerTest, TheCameraTakesItsDefaultTargetWhenItWakes) {
    CharacterDependencies& soldier = Character({4.f, 0.f, 4.f}, 0.f);
    engine::GameObject& object = engine::GameObject::Create("OtherCamera");
    // Kept inactive while the target and offset are filled in, because the controller reads both
    // when it wakes.
    object.SetActive(false);
    object.AddComponent<engine::Camera>();
    auto& other = object.AddComponent<CameraController>();
    other.defaultTarget = soldier.GetGameObject();
    other.targetOffset = Normal;
    object.SetActive(true);

    // No frame has run yet, so the target and the place come from waking alone.
    EXPECT_EQ(other.Target(), &soldier.GetGameObject());
    ExpectNear(object.GetTransform().Position(),
               Place(soldier, Normal) + object.GetTransform().Right() * CameraController::AimingSideShift,
               1e-4f, "placed when it woke");
    // Waking also has to connect the camera to the character's aiming, as SetTarget() does.
    soldier.IsAiming.SetValue(true);
    EXPECT_TRUE(other.IsCharacterAiming());
}

// The hub keeps no handler of a camera that is gone: its aiming changes reach nothing freed.
TEST_F(CameraControllerTest, ACameraThatIsGoneIsNoLongerCalledByItsTarget) {
    Overlay();
    CharacterDependencies& soldier = Character({0.f, 0.f, 0.f}, 0.f);
    controller->SetTarget(soldier.GetTransform());
    soldier.IsAiming.SetValue(true);
    engine::Objects::Destroy(camera->GetGameObject());
    Frames();
    // Confirms that the camera is really gone before the character changes; with a live camera the
    // calls below would test nothing. From here the stored pointers are stale, so only the static
    // Main() functions are used.
    ASSERT_EQ(engine::Camera::Main(), nullptr);

    // Both directions are tried, since a handler left behind would be called on either change.
    soldier.IsAiming.SetValue(false);
    soldier.IsAiming.SetValue(true);
    Frames(3);
    EXPECT_EQ(CameraController::Main(), nullptr);
}

}  // namespace
