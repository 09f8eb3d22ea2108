/*
 * Queues the tutorial's steps when the walk is constructed; nothing moves until the base class's
 * Act runs them one at a time, in the order they were added. While a step waits for its outcome it
 * steers through the one shared pilot, so a finger still down at the end of one step stays down in
 * the next. For that reason the walking steps stand and the shooting steps release fire before
 * they report done. The soldier is looked up afresh on each call, because there may be none.
 */
#include "apps/game/TutorialWalk.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/content/BattleHud.h"
#include "game/content/BattleMenus.h"
#include "game/content/Tutorial.h"
#include "game/tutorial/HitTargetsTutorialController.h"

namespace game_app {

namespace {

using namespace Script::Content;
using Script::Tutorial::HitTargetsTutorialController;

// Where the soldier stands to shoot: inside the yard, both targets in view.
constexpr engine::Vector3 ShootingPlace{0.f, 0.f, -18.f};
// In front of the hurdle, facing it.
constexpr engine::Vector3 HurdleApproach{0.f, 0.f, 9.f};
// Only a direction to look in, not a place to walk to: seen from z 9 it lies straight ahead along
// +z, across the hurdle.
constexpr engine::Vector3 BeyondHurdle{0.f, 0.f, 13.f};
constexpr engine::Vector3 Finish{0.f, 0.f, 45.f};
// Close enough to a place the soldier walks to.
constexpr float PlaceReach = 0.5f;
// The sights are on a target within this angle.
constexpr float SightsDegrees = 2.f;
// A tap of the jump button that did not start a jump is tried again after this.
constexpr double JumpTapRetrySeconds = 0.5;

// The barrier's state as the player sees it: closed, or the way open.
bool BarrierOpen() {
    // Without a controller the barrier counts as closed, so the step keeps waiting instead of
    // dereferencing null.
    const auto& controller = HitTargetsTutorialController::instance;
    return controller && controller->Opened();
}

}  // namespace

// The queued steps capture this, which stays valid because a Walk can't be copied.
TutorialWalk::TutorialWalk(engine::Runtime& runtime, int attempt)
    : Walk(runtime, "tutorial"), _pilot(runtime), _attempt(attempt) {
    Build();
}

// Called once per frame as a step's tick. The angle is signed, so its absolute value is compared:
// -1.5 degrees presses fire, 3 degrees releases it again when the target drifts out of the sights.
void TutorialWalk::ShootAt(const char* targetPath) {
    const engine::Vector3 target = _ui.Find(targetPath).GetTransform().Position();
    const float angle = _pilot.Face(target);
    if (_pilot.Reload(false)) {
        std::printf("[game] tutorial: reload\n");
        return;
    }
    _pilot.Fire(std::abs(angle) < SightsDegrees);
}

// The lambdas run long after this call returns, so they copy the places instead of referring to
// the parameters. Arrival is measured in a straight line from the soldier's position, not along
// the route: for a place at z -18, standing at z -18.4 on the same x and y is 0.4 away and counts,
// z -18.6 doesn't.
void TutorialWalk::AddWalk(std::string name, engine::Vector3 place, std::optional<engine::Vector3> facing,
                           std::string arrival, double timeoutSeconds) {
    AddWhile(
        std::move(name), [] {},
        [this, place, facing] {
            _pilot.MoveTowards(place);
            if (facing) {
                _pilot.Face(*facing);
            }
        },
        [this, place, arrival = std::move(arrival)] {
            const auto* soldier = _pilot.Soldier();
            if (soldier == nullptr ||
                engine::Vector3::Distance(soldier->GetTransform().Position(), place) > PlaceReach) {
                return false;
            }
            // The tick stops running once the step is done, so without this the stick would stay
            // pushed and the soldier would walk on.
            _pilot.Stand();
            std::printf("[game] tutorial: %s\n", arrival.c_str());
            return true;
        },
        timeoutSeconds);
}

void TutorialWalk::Build() {
    Add(
        "the soldier", [this] { std::printf("[game] tutorial: attempt %d\n", _attempt); },
        [this] { return _pilot.Soldier() != nullptr && _pilot.Shown(BattleHudPaths::FireButton); }, 30.0);
    AddWalk("walk into the yard", ShootingPlace, std::nullopt, "in the yard", 30.0);
    // The same call serves as act and tick, because Act runs the first on one frame and the second
    // on the later ones; repeating it retries a tap that was refused.
    AddWhile(
        "aim", [this] { _pilot.SetAiming(true); }, [this] { _pilot.SetAiming(true); },
        [this] {
            const auto* soldier = _pilot.Soldier();
            if (soldier == nullptr || !soldier->IsAiming.Value()) {
                return false;
            }
            std::printf("[game] tutorial: aiming\n");
            return true;
        },
        10.0);
    // The lower target first: the upper one, high on its tower, wants the sights of aiming.
    struct Target {
        const char* name;
        const char* path;
        bool (HitTargetsTutorialController::*hit)() const;
    };
    // The list is a temporary that is gone once the loop ends, so the steps' lambdas copy each
    // target.
    for (const Target& target :
         {Target{"lower", TutorialTargetLowerPath, &HitTargetsTutorialController::HitDownTargetFlag},
          Target{"upper", TutorialTargetUpperPath, &HitTargetsTutorialController::HitUpTargetFlag}}) {
        AddWhile(
            std::string("hit the ") + target.name + " target", [] {},
            [this, target] { ShootAt(target.path); },
            [this, target] {
                const auto& controller = HitTargetsTutorialController::instance;
                if (!controller || !((*controller).*target.hit)()) {
                    return false;
                }
                // Releases the trigger before the next step, which may not touch the fire button
                // at all.
                _pilot.Fire(false);
                std::printf("[game] tutorial: %s target hit\n", target.name);
                return true;
            },
            40.0);
    }
    Add(
        "the barrier opens", [] {},
        [] {
            if (!BarrierOpen()) {
                return false;
            }
            std::printf("[game] tutorial: the barrier is open\n");
            return true;
        },
        10.0);
    AddWhile(
        "stop aiming", [this] { _pilot.SetAiming(false); }, [this] { _pilot.SetAiming(false); },
        [this] {
            const auto* soldier = _pilot.Soldier();
            return soldier != nullptr && !soldier->IsAiming.Value();
        },
        10.0);
    AddWalk("walk to the hurdle", HurdleApproach, BeyondHurdle, "through the barrier, at the hurdle", 40.0);
    AddWhile(
        "jump the hurdle", [] {},
        [this] {
            const auto* soldier = _pilot.Soldier();
            if (soldier == nullptr || soldier->IsJumpingObstacle.Value()) {
                if (soldier != nullptr && !_jumpSeen) {
                    _jumpSeen = true;
                    std::printf("[game] tutorial: jump\n");
                }
                return;
            }
            // The order of the conditions matters: Face must run on every such frame to keep
            // turning, while Jump taps and so comes last, behind the angle and the time gate.
            // After a tap at 12.0 s the next can come once the clock passes 12.5 s.
            if (std::abs(_pilot.Face(BeyondHurdle)) < 5.f &&
                _runtime.Now() - _lastJumpTap > JumpTapRetrySeconds && _pilot.Jump()) {
                _lastJumpTap = _runtime.Now();
            }
        },
        [this] {
            // Both parts are needed: before the jump the flag is down but z is about 9, and in
            // mid-jump z may be past 10.5 while the flag is still up.
            const auto* soldier = _pilot.Soldier();
            return soldier != nullptr && soldier->GetTransform().Position().z > 10.5f &&
                   !soldier->IsJumpingObstacle.Value();
        },
        20.0);
    AddWhile(
        "walk into the finish", [] { std::printf("[game] tutorial: over the hurdle\n"); },
        [this] {
            _pilot.MoveTowards(Finish);
            _pilot.Face(Finish);
        },
        [this] {
            // The win window ends the step, not the distance to the finish, so the soldier is
            // steered until it appears.
            if (!Shown(MatchResultWinPath)) {
                return false;
            }
            _pilot.LiftAll();
            std::printf("[game] tutorial: finished, the win window shows \"%s\"\n",
                        Text(MatchResultWinLabelPath).c_str());
            return true;
        },
        40.0);
    // Makes no gesture of its own; it only watches the active scene for up to 30 s.
    AddSceneWait("back to the hangar", Script::Utils::SceneLoader::HangarSceneName, 30.0);
}

}  // namespace game_app
