#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/rx/Disposable.h"
#include "game/foundation/Enums.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Script::Characters {
class CharacterDependencies;
class CharacterGrenade;
class CharacterJumpObstacle;
class CharacterMovements;
}  // namespace Script::Characters

namespace Script::Bot {

// The brain of a bot soldier, on the template "AiPlayer". It drives the same character components a human
// uses (movement, weapon mount, grenade, health, obstacle jump): a decision every 333 ms picks the target,
// the path and whether to aim, fire, throw or heal; every frame the bot walks its path corners and turns.
// Both run only offline or on the room's master client; elsewhere the bot is a copy the owner steers.
//
// Invariants:
// - While a scripted run (start wander, flag, reload or heal run-away) is in progress the target is not
//   chosen again; the run ends with its own timer or at the first change of the bot's health.
// - Every draw goes through engine::Random, so a seeded battle repeats itself.
// - The per-frame move allocates nothing: the path is reused between decisions.
// - Death and disabling end every timer; a grenade swing under way is put away.
class BotAi : public engine::Component {
  public:
    static constexpr double DecisionTickSeconds = 0.333;
    static constexpr double JumpRetrySeconds = 0.2;
    // Ticks of aiming with no cover before the bot lowers its weapon.
    static constexpr int AimWithoutCoverTicks = 8;
    // Squared distance at which a path corner counts as reached.
    static constexpr float CornerReachedSqr = 1.f;
    static constexpr float ContactRayHeight = 0.8f;
    static constexpr float CoverRayHeight = 1.4f;

    // Editor-set: the bot may walk (off: it only turns and fires).
    bool allowMove = true;
    // Take the weapon range's maximum as stop distance instead of a random one.
    bool useMaxDistanceForShoot = false;
    // Wander at the start of team matches.
    bool allowNoisingStartPart = true;

    // The weapon mount tells the installed weapon's range: it sets the stop distance (drawn within the
    // range's pair unless useMaxDistanceForShoot) and the distance up to which a bot in range stays so.
    void SetWeaponRange(Enums::WeaponRange range);
    // Forgets the target, its enemy flag and key.
    void ClearTarget();

    // One decision now. The 333 ms tick, the end of a jump and taking the wanted pick-up call it.
    void DecisionTick();
    // One frame of walking and turning along the path; the per-frame stream calls it.
    void MoveTick();
    // Raises the grenade counter and starts a throw when everything allows it; true when one started.
    bool TryLaunchGrenade(bool shootLockedByAngle);
    // Fires, or while reloading may run away for the reload instead.
    void TryStartFire(bool shootLockedByAngle);
    // Heals (maybe after a run-away) when hurt below half health and the draw says so.
    void TryStartHeal();

    // What the bot decided last; read by tests and the benchmark.
    float DistanceToStop() const { return _distanceToStop; }
    float DistanceToStopSqr() const { return _distanceToStopSqr; }
    float DistanceToMoveSqr() const { return _distanceToMoveSqr; }
    int ShootAngle() const { return _shootAngle; }
    int TickBetweenGrenade() const { return _tickBetweenGrenade; }
    int RunAwayCount() const { return _runAwayCount; }
    bool InRange() const { return _inRange; }
    bool InDirectContact() const { return _inDirectContact; }
    bool IsTargetBehindCover() const { return _isTargetBehindCover; }
    bool IsAngleLocked() const { return _angleLocked; }
    bool InScriptedRun() const { return _noisingStartPath; }
    bool IsThrowingGrenade() const { return !_grenadeDisposable.IsDisposed(); }
    // The decision tick runs (the start delay has passed and nothing stopped it).
    bool IsThinking() const { return !_pathDisposable.IsDisposed(); }
    std::optional<Enums::PickableObjects> WantPick() const { return _wantPick; }
    engine::Transform* CurrentTarget() const;
    bool CurrentTargetIsEnemy() const { return _currentTargetIsEnemy; }
    int CurrentTargetHashCode() const { return _currentTargetHashCode; }
    const engine::NavMeshPath& Path() const { return _path; }
    bool PathSuccess() const { return _pathSuccess; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // Offline, or the room's master client: the bots are this client's to drive.
    static bool Drives();

    void StartThinking();
    void StopAll();
    void OnDeadChanged(bool dead);
    void OnJumpAllowedChanged(bool allowed);
    void OnJumpingChanged(bool jumping);
    void OnPicked(Enums::PickableObjects kind);
    void OnHealthChanged();

    void StartWander();
    // A scripted run towards `goal` for `seconds`; `next` (when given) continues it instead of ending it.
    void StartScriptedRun(engine::Transform* goal, int seconds, std::function<void()> next = {});
    void EndScriptedRun();
    void TakeFirstEnemy();

    // Step 2 of the tick: keep a living target, else choose one by the match mode.
    void ChooseTarget();
    void SetTarget(engine::Transform* target, bool enemy);
    engine::Transform* NearestEnemy() const;
    engine::Transform* RandomEnemyInRange() const;
    engine::Transform* BackwardSpawnPoint(bool teamList) const;

    bool CheckAndSetPathToPickable(engine::Vector3 from);
    void SetNewPath(engine::Vector3 from, engine::Vector3 to, bool towardsEnemy);
    bool RayHitsShootable(engine::Vector3 origin, engine::Vector3 direction) const;
    void UpdateAiming(bool cover);

    void StartSideStepTimer();
    void FlipSideStep();
    void WatchGrenadeRelease();
    void CancelGrenadeThrow();
    void StopFire();
    bool CanAct() const;  // not jumping, reloading, healing or locked by healing
    // First aid usable, a kit left, below half health and nothing else under way.
    bool CanHeal() const;
    void Heal();
    void StandStill();

    bool _noisingStartPath = false;
    bool _isCaptureFlagMode = false;
    float _minDistanceToStopFullRange = 20.f;
    float _maxDistanceToStopFullRange = 30.f;
    float _minDistanceToStopMidRange = 14.f;
    float _maxDistanceToStopMidRange = 20.f;
    float _grenadeChance = 0.1f;
    float _healChance = 0.05f;
    int _tickBetweenGrenadeAllowed = 22;
    float _distanceToStop = 24.f;
    float _distanceToStopSqr = 576.f;
    float _distanceToMoveSqr = 650.f;
    engine::Ref<engine::GameObject> _currentTarget;
    bool _currentTargetIsEnemy = false;
    int _currentTargetHashCode = 0;
    bool _inRange = false;
    bool _inDirectContact = false;
    engine::Vector3 _inDirectContactMoveVector;
    bool _inDirectContactSide = false;
    bool _isTargetBehindCover = false;
    std::uint8_t _disableAimCounter = 0;
    bool _canUseGrenade = false;
    float _grenadeDistance = 0.f;
    int _shootAngle = 15;
    std::optional<Enums::PickableObjects> _wantPick;
    engine::Ref<Characters::CharacterDependencies> _dependencies;
    engine::Ref<Characters::CharacterMovements> _characterMovements;
    engine::Ref<Characters::CharacterJumpObstacle> _characterJump;
    engine::Ref<Characters::CharacterGrenade> _grenade;
    engine::Transform* transform = nullptr;  // the object's own transform, which lives as long as the bot
    engine::NavMeshPath _path;
    bool _pathSuccess = false;
    engine::rx::Disposable _pathDisposable;
    engine::rx::Disposable _moveDisposable;
    engine::rx::Disposable _enableAiDisposable;
    engine::rx::Disposable _directorContactDisposable;
    engine::rx::Disposable _grenadeDisposable;
    engine::rx::Disposable _jumpAfterConditionalCanDisposable;
    engine::rx::Disposable _noisingStartPathDisposable;
    bool _isJumping = false;
    int _wayPointIndex = 0;
    int _tickBetweenGrenade = 0;
    int _runAwayCount = 0;
    int _walkableNavigationArea = 0;

    Enums::MatchMode _matchMode = Enums::MatchMode::TeamMatch;
    bool _angleLocked = false;
    // The start wander's first goal when no spawn point was drawn; removed when the wander moves on.
    engine::Ref<engine::GameObject> _startMarker;
};

}  // namespace Script::Bot
