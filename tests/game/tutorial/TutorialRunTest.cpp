#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Math.h"
#include "engine/input/InputInjector.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/battle/character/CharacterWeaponCommander.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/content/BattleHud.h"
#include "game/tutorial/HitTargetsTutorialController.h"
#include "game/tutorial/TutorialBarrier.h"
#include "tests/game/tutorial/TutorialTestFixture.h"

// The whole tutorial on the real map against the real backend: the soldier walks on the movement stick,
// fires at both targets, walks through where the barrier stood, jumps the hurdle and enters the finish;
// the game goes to the hangar and the backend has the tutorial completed and the fight won. The soldier
// is turned by setting its facing (the look area is covered by the battle HUD's own tests) and fires and
// jumps through what the HUD's buttons call.
namespace tutorial_testing {
namespace {

using engine::InputInjector;
using Script::Tutorial::HitTargetsTutorialController;

constexpr int StickFinger = 1;
constexpr engine::Vector2 StickCentre{400.f, 300.f};

class TutorialRunTest : public TutorialMapTest {
  protected:
    void FaceTowards(Vector3 point) {
        Vector3 direction = point - _player->GetTransform().Position();
        direction.y = 0.f;
        if (direction.SqrMagnitude() < 1e-6f) {
            return;
        }
        _player->GetTransform().SetRotation(engine::Quaternion::LookRotation(direction.Normalized()));
    }

    static float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    // Holds the stick forward while facing `to` until the soldier is within `within` of it; false after
    // `seconds`.
    bool WalkTo(Vector3 to, double seconds = 20.0, float within = 0.5f) {
        InputInjector::BeginTouch(StickFinger, StickCentre);
        _runtime.StepFrames(1);
        InputInjector::MoveTouch(StickFinger, StickCentre + engine::Vector2{0.f, 120.f});
        const double until = _runtime->Now() + seconds;
        bool reached = false;
        while (_runtime->Now() < until) {
            if (FlatDistance(_player->GetTransform().Position(), to) <= within) {
                reached = true;
                break;
            }
            FaceTowards(to);
            _runtime.StepFrames(1);
        }
        InputInjector::EndTouch(StickFinger);
        _runtime.StepFrames(3);
        EXPECT_TRUE(reached) << "stuck at " << _player->GetTransform().Position().x << ", "
                             << _player->GetTransform().Position().z << " on the way to " << to.x << ", "
                             << to.z;
        return reached;
    }

    // Holds the fire button at `target` until `hit` holds; false after `seconds`.
    bool FireAt(const char* path, const std::function<bool()>& hit, double seconds = 10.0) {
        GameObject* target = GameObject::Find(path);
        EXPECT_NE(target, nullptr) << path;
        if (target == nullptr) {
            return false;
        }
        auto* trigger = _player->GetComponentInChildren<Script::Player::CharacterWeaponCommander>();
        auto* mount = _player->GetComponentInChildren<Script::Characters::WeaponMountPoint>();
        EXPECT_NE(trigger, nullptr) << "the player's weapon carries the fire binder";
        if (trigger == nullptr || mount == nullptr) {
            return false;
        }
        FaceTowards(target->GetTransform().Position());
        _runtime.StepFrames(1);
        trigger->OnFireButtonDown();
        const double until = _runtime->Now() + seconds;
        while (!hit() && _runtime->Now() < until) {
            if (mount->IsNoAmmo()) {
                mount->ReloadCurrentWeapon();
            }
            _runtime.StepFrames(1);
        }
        trigger->OnFireButtonUp();
        _runtime.StepFrames(1);
        return hit();
    }
};

TEST_F(TutorialRunTest, WalkShootBothTargetsPassTheBarrierFinishAndTheBackendHasTheTutorialDone) {
    ASSERT_NE(GameObject::Find(Script::Content::BattleHudPaths::MoveArea), nullptr);
    _runtime.StepFrames(2);
    HitTargetsTutorialController& controller = *HitTargetsTutorialController::instance;
    auto& barrier = *GameObject::Find(Script::Content::TutorialBarrierName)
                         ->GetComponent<Script::Tutorial::TutorialBarrier>();

    // Out of the start yard through the gap in its wall, up to the firing line.
    ASSERT_TRUE(WalkTo({0.f, 0.f, -31.f}));
    ASSERT_TRUE(WalkTo({0.f, 0.f, -20.f}));

    ASSERT_TRUE(
        FireAt(Script::Content::TutorialTargetLowerPath, [&] { return controller.HitDownTargetFlag(); }));
    EXPECT_FALSE(controller.Opened());
    ASSERT_TRUE(
        FireAt(Script::Content::TutorialTargetUpperPath, [&] { return controller.HitUpTargetFlag(); }));
    EXPECT_TRUE(controller.Opened());
    ASSERT_TRUE(PumpUntil([&] { return barrier.IsOpen(); }));

    // Through where the barrier stood, over the hurdle, into the finish.
    ASSERT_TRUE(WalkTo({0.f, 0.f, 8.9f}, 20.0, 0.3f));
    FaceTowards({0.f, 0.f, 20.f});
    _runtime.StepFrames(3);
    auto& jump = *_player->GetComponent<Script::Characters::CharacterJumpObstacle>();
    ASSERT_TRUE(jump.jumpAllowed.Value()) << "facing the hurdle inside its zone";
    ASSERT_TRUE(jump.MakeJump());
    _runtime.Advance(Script::Content::JumpClipLength + 0.2);
    ASSERT_GT(_player->GetTransform().Position().z, 10.5f) << "past the hurdle";
    ASSERT_TRUE(WalkTo(FinishPosition()));

    EXPECT_TRUE(WinShown());
    ASSERT_TRUE(PumpUntil([&] { return HangarLoads() == 1; }));
    EXPECT_EQ(ActiveScene(), SceneLoader::SceneName);
    EXPECT_EQ(SceneLoader::TargetSceneName, SceneLoader::HangarSceneName);
    EXPECT_EQ(RequestsTo(TutorialCompletePath), 1);
    EXPECT_EQ(RequestsTo(FightEndPath), 1);
    EXPECT_EQ(Db().Value("SELECT is_tutorial_completed FROM profile"), "1");
    EXPECT_EQ(Db().Rows("SELECT client_id FROM fight WHERE ended_at IS NOT NULL"), 1u);
    EXPECT_TRUE(Script::Utils::ProjectPrefsV2::Player::IsTutorialCompleted()) << "the mirror has it too";
}

}  // namespace
}  // namespace tutorial_testing
