/*
 * Steers a computer-controlled character with two streams that start after a random delay. The
 * slower decision tick chooses a target or pick-up, computes a path, tests range and line of
 * contact, and starts firing, grenades or healing. The per-frame move tick reads those results and
 * walks, side-steps and turns the character. Timed scripted runs hold a goal and block target
 * choice while they last. Events from the character's hub can bring a decision forward or stop
 * everything, and Start must have cached the components before either tick can act.
 */
#include "game/battle/bots/BotAi.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/CostProfiler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/battle/character/CharacterMovements.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "game/battle/flow/ActivePickableManagers.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/foundation/MatchModeExtensions.h"

namespace Script::Bot {

namespace {

using Characters::CharacterAction;
using Characters::CharacterDependencies;
using engine::Random;
using engine::Vector3;
using Enums::MatchMode;
using Enums::PickableObjects;
using Managers::ActiveCharactersManager;
using Managers::ActivePickableManagers;
using Managers::GameState;
using Managers::MapLocalSpawner;
using Utils::MatchModeExtensions;

constexpr const char* ShootableTag = "Shootable";
constexpr float SideStepProbeDistance = 5.f;
// A side-step whose probe hits something nearer than this is turned round.
constexpr float SideStepBlockedBelow = 1.f;
constexpr float WanderProbeDistance = 10.f;
// Directions with a squared length below this count as zero, since a ray needs a direction.
constexpr float MinRaySqr = 1e-6f;

float AngleDegrees(Vector3 from, Vector3 to) {
    const float lengths = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // A zero-length vector has no angle; answering 0 makes a target at the bot's own position
    // count as faced.
    if (lengths < 1e-15f) {
        return 0.f;
    }
    // Rounding can push the quotient slightly past 1 or -1, where acos would give NaN.
    const float cosine = std::clamp(Vector3::Dot(from, to) / lengths, -1.f, 1.f);
    return std::acos(cosine) * engine::Mathf::Rad2Deg;
}

bool IsActiveDisposable(const engine::rx::Disposable& disposable) {
    return !disposable.IsDisposed();
}

}  // namespace

bool BotAi::Drives() {
    // Offline each bot is run locally. Online the master client alone makes the decisions, and
    // without a client nobody does here. The ticks ask again each time, so control follows a
    // change of master.
    if (!GameState::IsOnlineBattle()) {
        return true;
    }
    const engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryInstance();
    return client != nullptr && client->IsMasterClient();
}

void BotAi::SetWeaponRange(Enums::WeaponRange range) {
    float distance = 0.f;
    float maxDistance = 0.f;
    switch (range) {
        case Enums::WeaponRange::FullRange:
            maxDistance = _maxDistanceToStopFullRange;
            // The stopping distance is drawn between the range's minimum and maximum, so bots with
            // the same weapon can halt at different distances.
            distance = useMaxDistanceForShoot ? maxDistance
                                              : Random::Range(_minDistanceToStopFullRange, maxDistance);
            break;
        case Enums::WeaponRange::MidRange:
            maxDistance = _maxDistanceToStopMidRange;
            distance =
                useMaxDistanceForShoot ? maxDistance : Random::Range(_minDistanceToStopMidRange, maxDistance);
            break;
        default:
            engine::Log::Error("[BotAi] Unknown weapon range {0}.", static_cast<int>(range));
            // An unknown range falls back to the full range, which has its own case, so the
            // recursion goes one level deep.
            SetWeaponRange(Enums::WeaponRange::FullRange);
            return;
    }
    _distanceToStop = distance;
    // Both limits are kept squared so that the decision tick can compare them without a square
    // root. The first is for coming into range, the second, always taken from the maximum, for
    // staying there.
    _distanceToStopSqr = distance * distance;
    _distanceToMoveSqr = maxDistance * maxDistance;
}

void BotAi::ClearTarget() {
    _currentTarget.Reset();
    _currentTargetIsEnemy = false;
    _currentTargetHashCode = 0;
}

engine::Transform* BotAi::CurrentTarget() const {
    engine::GameObject* target = _currentTarget.Get();
    return target != nullptr ? &target->GetTransform() : nullptr;
}

// ---- lifecycle ----

void BotAi::OnEnable() {
    if (GetComponent<Characters::CharacterMovements>() == nullptr) {
        engine::Log::Error("[BotAi] {0} has no movement component; the bot stays off.", Name());
        SetEnabled(false);
        return;
    }
    // Enabling again replaces a start delay that is still pending, so two delays can't both start
    // the streams.
    _enableAiDisposable.Dispose();
    const engine::Ref<BotAi> self(this);
    // The random one to three seconds spreads the bots' first decisions, and with them their later
    // ticks, over different frames.
    _enableAiDisposable = engine::rx::Timer(static_cast<double>(Random::Range(1.f, 3.f)))
                              .Subscribe([self](std::int64_t) {
                                  if (self) {
                                      self->StartThinking();
                                  }
                              })
                              .AddTo(*this);
}

void BotAi::StartThinking() {
    _enableAiDisposable.Reset();
    const engine::Ref<BotAi> self(this);
    // The old streams are disposed before new ones are made; otherwise a second start would leave
    // the bot deciding and moving twice per tick.
    _pathDisposable.Dispose();
    _pathDisposable = engine::rx::Interval(DecisionTickSeconds)
                          .Subscribe([self](std::int64_t) {
                              if (self) {
                                  self->DecisionTick();
                              }
                          })
                          .AddTo(*this);
    _moveDisposable.Dispose();
    _moveDisposable = engine::rx::EveryUpdate()
                          .Subscribe([self](std::int64_t) {
                              if (self) {
                                  self->MoveTick();
                              }
                          })
                          .AddTo(*this);
}

void BotAi::Start() {
    transform = &GetTransform();
    _dependencies = GetComponent<CharacterDependencies>();
    _characterMovements = GetComponent<Characters::CharacterMovements>();
    _characterJump = GetComponent<Characters::CharacterJumpObstacle>();
    _grenade = GetComponent<Characters::CharacterGrenade>();
    // Grenades are optional: without the component the grenade branches are skipped.
    _canUseGrenade = static_cast<bool>(_grenade);
    // Each bot draws its own firing angle, in degrees, so some need to face the target more
    // closely than others before they shoot.
    _shootAngle = Random::Range(15, 29);
    if (GameState::CurrentBattleInfo) {
        _matchMode = GameState::CurrentBattleInfo->MatchMode();
    }
    _isCaptureFlagMode = _matchMode == MatchMode::CaptureFlagTeam;
    const int walkable = engine::NavMesh::GetAreaFromName("Walkable");
    // Path queries take a bit mask, not an area index: index 0 becomes 1 and index 3 becomes 8. A
    // name that isn't found gives an empty mask.
    _walkableNavigationArea = walkable >= 0 ? 1 << walkable : 0;

    CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr) {
        engine::Log::Error("[BotAi] {0} has no character hub.", Name());
        return;
    }
    // The handlers below hold this reference and test it first, so an event raised when it is
    // empty does nothing.
    const engine::Ref<BotAi> self(this);
    hub->IsDead.Changed += [self](bool dead) {
        if (self) {
            self->OnDeadChanged(dead);
        }
    };
    hub->IsJumpingObstacle.Changed += [self](bool jumping) {
        if (self) {
            self->OnJumpingChanged(jumping);
        }
    };
    hub->OnPickObject.AddListener([self](PickableObjects kind) {
        if (self) {
            self->OnPicked(kind);
        }
    });
    if (_characterJump) {
        _characterJump->jumpAllowed.Changed += [self](bool allowed) {
            if (self) {
                self->OnJumpAllowedChanged(allowed);
            }
        };
    }
    if (hub->characterHealth) {
        hub->characterHealth->CurrentHealthPercent.Changed += [self](float) {
            if (self) {
                self->OnHealthChanged();
            }
        };
    }

    // The opening wander is for modes with teammates and for the client that drives the bot. It
    // comes last because it reads the transform and match mode set above.
    if (allowNoisingStartPart && MatchModeExtensions::IsWithTeammate(_matchMode) && Drives()) {
        StartWander();
    }
}

void BotAi::OnDisable() {
    StopAll();
}

void BotAi::OnDestroy() {
    StopAll();
    // The marker is an object of its own, and StopAll has just cancelled the timer that would have
    // removed it.
    if (engine::GameObject* marker = _startMarker.Get()) {
        engine::Objects::Destroy(*marker);
    }
}

void BotAi::StopAll() {
    _pathDisposable.Dispose();
    _moveDisposable.Dispose();
    _enableAiDisposable.Dispose();
    _directorContactDisposable.Dispose();
    _jumpAfterConditionalCanDisposable.Dispose();
    _noisingStartPathDisposable.Dispose();
    // Cleared together with its timer; if it stayed set, ChooseTarget would keep returning early
    // after the bot is enabled again.
    _noisingStartPath = false;
    CancelGrenadeThrow();
}

void BotAi::OnDeadChanged(bool dead) {
    if (!dead) {
        return;
    }
    // Firing belongs to the weapons and not to the streams, so StopAll alone would not end it. A
    // change back to alive does nothing here.
    StopFire();
    StopAll();
}

void BotAi::OnJumpAllowedChanged(bool allowed) {
    if (!allowed) {
        _jumpAfterConditionalCanDisposable.Dispose();
        return;
    }
    if (!IsActiveAndEnabled() || !Drives() || !_characterJump ||
        (_dependencies && _dependencies->IsDead.Value())) {
        return;
    }
    // The jump is tried at once. If it is refused, the interval below repeats the attempt until it
    // succeeds or jumping is no longer allowed.
    if (_characterJump->MakeJump()) {
        return;
    }
    _jumpAfterConditionalCanDisposable.Dispose();
    const engine::Ref<BotAi> self(this);
    _jumpAfterConditionalCanDisposable =
        engine::rx::Interval(JumpRetrySeconds)
            .Subscribe([self](std::int64_t) {
                if (!self || !self->_characterJump) {
                    return;
                }
                if (!self->_characterJump->jumpAllowed.Value() || self->_characterJump->MakeJump()) {
                    self->_jumpAfterConditionalCanDisposable.Dispose();
                }
            })
            .AddTo(*this);
}

void BotAi::OnJumpingChanged(bool jumping) {
    if (jumping) {
        _isJumping = true;
        _jumpAfterConditionalCanDisposable.Dispose();
        StopFire();
        return;
    }
    _isJumping = false;
    // Landing triggers a decision straight away, because the path and the contact results date
    // from before the jump.
    if (IsThinking()) {
        DecisionTick();
    }
}

void BotAi::OnPicked(PickableObjects kind) {
    // Picking up something else on the way leaves the current errand in place.
    if (!_wantPick || *_wantPick != kind) {
        return;
    }
    // Cleared before the decision, which would otherwise still see an errand when it chooses a
    // target.
    _wantPick.reset();
    if (IsThinking()) {
        DecisionTick();
    }
}

void BotAi::OnHealthChanged() {
    if (!_noisingStartPath) {
        return;
    }
    // Any change of health breaks off a scripted run, and the nearest enemy becomes the target.
    // Without a run the usual ticks carry on undisturbed.
    EndScriptedRun();
    SetTarget(NearestEnemy(), true);
}

// ---- scripted runs ----

void BotAi::StartWander() {
    const MapLocalSpawner* spawner = MapLocalSpawner::instance;
    if (spawner == nullptr) {
        engine::Log::Error("[BotAi] MapLocalSpawner instance is null.");
        return;
    }
    engine::Transform* first = nullptr;
    // In roughly three of four cases the bot sets off for a spawn point; otherwise its goal is the
    // place where it stands now.
    if (Random::Range(0, 100) > 25) {
        first = spawner->GetRandomSpawnPointAsNavigationTarget();
    } else {
        // Goals are transforms, and the bot's own would move along with it, so the current
        // position is pinned by a separate object.
        engine::GameObject& marker = engine::GameObject::Create("StartingStupidPoint");
        marker.GetTransform().SetPosition(transform->Position());
        _startMarker = marker;
        first = &marker.GetTransform();
    }
    const engine::Ref<BotAi> self(this);
    StartScriptedRun(first, Random::Range(3, 9), [self] {
        if (!self) {
            return;
        }
        // The first run is over, so its marker goes before the second run sets another goal.
        if (engine::GameObject* marker = self->_startMarker.Get()) {
            engine::Objects::Destroy(*marker);
            self->_startMarker.Reset();
        }
        const MapLocalSpawner* current = MapLocalSpawner::instance;
        engine::Transform* second = current ? current->GetRandomSpawnPointAsNavigationTarget() : nullptr;
        // With no spawner the goal is null and the bot stands still until this run's timer ends.
        // After that it turns to an enemy.
        self->StartScriptedRun(second, Random::Range(3, 5), [self] {
            if (self) {
                self->EndScriptedRun();
                self->TakeFirstEnemy();
            }
        });
    });
}

void BotAi::TakeFirstEnemy() {
    const ActiveCharactersManager* registry = ActiveCharactersManager::instance.Get();
    if (registry == nullptr || _dependencies == nullptr) {
        return;
    }
    engine::Transform* enemy = nullptr;
    // About four times in ten the first opponent is a random one; in the other cases, or when none
    // is found, it is the nearest.
    if (Random::Range(0, 100) <= 40) {
        enemy = registry->GetRandomTransformOfEnemyTeam(transform, _dependencies->team);
    }
    if (enemy == nullptr) {
        enemy = NearestEnemy();
    }
    SetTarget(enemy, true);
}

void BotAi::StartScriptedRun(engine::Transform* goal, int seconds, std::function<void()> next) {
    // While this flag is set ChooseTarget leaves the goal alone. Starting another run replaces the
    // timer of the previous one, so the latest goal and duration count.
    _noisingStartPath = true;
    SetTarget(goal, false);
    _noisingStartPathDisposable.Dispose();
    const engine::Ref<BotAi> self(this);
    _noisingStartPathDisposable = engine::rx::Timer(static_cast<double>(seconds))
                                      .Subscribe([self, next = std::move(next)](std::int64_t) {
                                          if (!self) {
                                              return;
                                          }
                                          if (next) {
                                              // A continuation takes over the duty of ending the
                                              // run or chaining another; without one the run ends
                                              // here.
                                              next();
                                          } else {
                                              self->EndScriptedRun();
                                          }
                                      })
                                      .AddTo(*this);
}

void BotAi::EndScriptedRun() {
    // The goal itself stays as the target until the next choice replaces it.
    _noisingStartPath = false;
    _noisingStartPathDisposable.Dispose();
}

// ---- targets ----

void BotAi::SetTarget(engine::Transform* target, bool enemy) {
    if (target == nullptr) {
        ClearTarget();
        return;
    }
    _currentTarget = target->GetGameObject();
    _currentTargetIsEnemy = enemy;
    // The code identifies an enemy character in the registry, which ChooseTarget asks whether the
    // target is still active. Plain goals such as spawn points get 0.
    const CharacterDependencies* hub =
        enemy ? target->GetGameObject().GetComponent<CharacterDependencies>() : nullptr;
    _currentTargetHashCode = hub != nullptr ? hub->hashCode : 0;
}

engine::Transform* BotAi::NearestEnemy() const {
    const ActiveCharactersManager* registry = ActiveCharactersManager::instance.Get();
    if (registry == nullptr || !_dependencies) {
        return nullptr;
    }
    return registry->GetCloserTransformOfEnemyTeam(transform->Position(), transform, _dependencies->team);
}

engine::Transform* BotAi::RandomEnemyInRange() const {
    const ActiveCharactersManager* registry = ActiveCharactersManager::instance.Get();
    if (registry == nullptr || !_dependencies) {
        return nullptr;
    }
    bool success = false;
    engine::Transform* enemy =
        registry->GetRandomTransformOfEnemyTeam(transform->Position(), transform, _dependencies->team,
                                                static_cast<int>(std::floor(_distanceToMoveSqr)), success);
    return success ? enemy : nullptr;
}

void BotAi::ChooseTarget() {
    // A scripted run owns the target until it ends.
    if (_noisingStartPath) {
        return;
    }
    // On about three ticks in ten the bot drops its target and chooses afresh, so it doesn't
    // follow one enemy for good. A bot on its way to a pick-up skips this draw.
    if (!_wantPick && Random::Range(0, 100) > 70) {
        ClearTarget();
    }
    const ActiveCharactersManager* registry = ActiveCharactersManager::instance.Get();
    // An enemy that is still active is kept, so the search below runs when the target was dropped
    // or has left the registry.
    if (_currentTarget && registry != nullptr && registry->IsActive(_currentTargetHashCode)) {
        return;
    }

    engine::Transform* target = nullptr;
    bool random = false;
    if (registry != nullptr) {
        const Vector3 p = transform->Position();
        switch (_matchMode) {
            case MatchMode::CaptureFlagTeam:
                if (Random::Range(0, 100) <= 30) {
                    random = true;
                    target = RandomEnemyInRange();
                } else {
                    // When this lookup finds nobody, no nearest enemy is put in its place, and the
                    // bot goes on to a spawn point.
                    target = registry->GetCloserTransformWithFlag(p, transform, _dependencies->team);
                }
                break;
            case MatchMode::TeamMatch:
                random = true;
                target = RandomEnemyInRange();
                break;
            case MatchMode::DeathMatch:
                target = registry->GetCloserTransform(p, transform);
                break;
            default:
                if (MatchModeExtensions::IsWithTeammate(_matchMode)) {
                    random = true;
                    target = RandomEnemyInRange();
                } else {
                    target = registry->GetCloserTransform(p, transform);
                }
                break;
        }
        // A random pick can fail because no enemy is within range; the nearest one then gives the
        // bot somewhere to go.
        if (random && target == nullptr) {
            target = NearestEnemy();
        }
    }
    if (target != nullptr) {
        SetTarget(target, true);
        return;
    }
    // With no enemy to pursue the bot keeps moving towards a spawn point, marked as a non-enemy
    // goal, and ceases fire.
    const MapLocalSpawner* spawner = MapLocalSpawner::instance;
    SetTarget(spawner ? spawner->GetRandomSpawnPointAsNavigationTarget() : nullptr, false);
    StopFire();
}

engine::Transform* BotAi::BackwardSpawnPoint(bool teamList) const {
    const MapLocalSpawner* spawner = MapLocalSpawner::instance;
    if (spawner == nullptr) {
        return nullptr;
    }
    // The team's own list is used when it is asked for and the mode has teammates; otherwise any
    // spawn point behind the bot will do.
    if (teamList && MatchModeExtensions::IsWithTeammate(_matchMode) && _dependencies) {
        return spawner->GetRandomSpawnPointIsBackwardFromOfTeam(*transform, _dependencies->team);
    }
    return spawner->GetRandomSpawnPointIsBackwardFrom(*transform);
}

// ---- the decision tick ----

void BotAi::DecisionTick() {
    // The tick runs from a stream, not from Update, so it opens the bots' cost section itself.
    const engine::CostProfiler::Scope cost(engine::CostSection::Bots);
    CharacterDependencies* hub = _dependencies.Get();
    // This also covers calls that arrive from events, and it lets the later steps use the hub and
    // transform without testing them again.
    if (!Drives() || hub == nullptr || transform == nullptr || hub->IsDead.Value()) {
        return;
    }
    if (_isJumping) {
        // Aiming with no cover keeps counting while the jump runs.
        UpdateAiming(false);
        return;
    }
    const Vector3 p = transform->Position();

    // 1. A flag carrier now and then runs back towards its own side.
    if (hub->characterFlag && hub->characterFlag->Picked() && _runAwayCount <= 3 && !_noisingStartPath &&
        Random::Range(0, 100) >= 80) {
        // The test above admits counts of 0 to 3, so once the count reaches 4 no further runs of
        // this kind start.
        ++_runAwayCount;
        StartScriptedRun(BackwardSpawnPoint(true), Random::Range(3, 9));
    }

    // 2-3.
    ChooseTarget();
    const engine::Transform* target = CurrentTarget();
    if (target == nullptr) {
        return;
    }

    // 4.
    const Vector3 t = target->Position();
    // With a firing angle of 20, a target 35 degrees off the bot's forward direction locks fire
    // and grenades, while one at 10 degrees doesn't.
    _angleLocked = AngleDegrees(transform->Forward(), t - p) > static_cast<float>(_shootAngle);

    // 5.
    if (!CheckAndSetPathToPickable(p)) {
        // A pick-up path takes precedence. When there is none the errand is cleared, so that
        // movement and target choice go back to the target.
        _wantPick.reset();
        SetNewPath(p, t, _currentTargetIsEnemy);
    }

    // 6. Once in range the bot stays so up to the range's maximum, unless it has nothing left to fire.
    const float distanceSqr = (t - p).SqrMagnitude();
    const Characters::WeaponMountPoint* weapons = hub->weapons.Get();
    const bool noAmmo = weapons != nullptr && weapons->IsNoAmmo();
    // With a stopping distance of 6 and a maximum of 10, a bot at 8 compares 64 with 36 and is not
    // yet in range. Once it has been at 5 it compares with 100 and stays in range at 8. Without
    // ammunition the tighter limit applies again and it moves closer.
    _inRange = distanceSqr < ((noAmmo || !_inRange) ? _distanceToStopSqr : _distanceToMoveSqr);

    // 7. Both rays run parallel to the ground line from the bot's feet to the target.
    const Vector3 direction = t - p;
    _inDirectContact = _inRange && RayHitsShootable(p + Vector3::Up() * ContactRayHeight, direction);
    // The cover ray is cast only when the contact ray finds nothing, so the two flags are never
    // both true.
    _isTargetBehindCover =
        _inRange && !_inDirectContact && RayHitsShootable(p + Vector3::Up() * CoverRayHeight, direction);

    // 8.
    UpdateAiming(_isTargetBehindCover);

    // 9.
    if (_inDirectContact || _isTargetBehindCover) {
        // A throw in progress is left to its own per-frame watcher; firing or a second throw would
        // interfere with it.
        if (IsThrowingGrenade()) {
            return;
        }
        if (TryLaunchGrenade(_angleLocked)) {
            StopFire();
            return;
        }
        // The running side-step timer also serves as the record that the bot had contact, which
        // step 10 reads.
        if (!IsActiveDisposable(_directorContactDisposable)) {
            StartSideStepTimer();
        }
        TryStartFire(_angleLocked);
        return;
    }

    // 10. Contact was just lost.
    if (IsActiveDisposable(_directorContactDisposable)) {
        StopFire();
        // Disposing of the timer clears that record, so this block runs once for each loss of
        // contact.
        _directorContactDisposable.Dispose();
        CancelGrenadeThrow();
        FlipSideStep();
        // Healing comes before the target choice because it may start a scripted run, whose goal
        // ChooseTarget then leaves in place.
        TryStartHeal();
        ChooseTarget();
        SetNewPath(p, t, _currentTargetIsEnemy);
    }
}

bool BotAi::CheckAndSetPathToPickable(Vector3 from) {
    const ActivePickableManagers* pickables = ActivePickableManagers::instance.Get();
    const CharacterDependencies* hub = _dependencies.Get();
    if (pickables == nullptr || hub == nullptr) {
        return false;
    }
    engine::Transform* found = nullptr;
    PickableObjects kind = PickableObjects::Ammo;

    const Characters::WeaponMountPoint* weapons = hub->weapons.Get();
    // Needs are tried in a fixed order: ammunition, first aid, grenades, then the flag. Each later
    // search runs only if the earlier ones found nothing, so low ammunition outweighs missing
    // first aid.
    if (weapons != nullptr && weapons->IsLowAmmo()) {
        found = pickables->GetCloserTransform(from, PickableObjects::Ammo);
        kind = PickableObjects::Ammo;
    }
    const Characters::CharacterHealth* health = hub->characterHealth.Get();
    if (found == nullptr && health != nullptr && health->canUseFirstAid &&
        health->CurrentFirstAidCount.Value() < health->maxFirstAidCount) {
        found = pickables->GetCloserTransformInRange(from, PickableObjects::FirstAid);
        kind = PickableObjects::FirstAid;
    }
    const Characters::CharacterGrenade* grenade = _grenade.Get();
    if (found == nullptr && _canUseGrenade && grenade != nullptr &&
        grenade->CurrentGrenadeCount.Value() < grenade->maxGrenadeCount) {
        found = pickables->GetCloserTransformInRange(from, PickableObjects::Grenade);
        kind = PickableObjects::Grenade;
    }
    if (found == nullptr && _isCaptureFlagMode) {
        // Once the bot heads for the flag it keeps doing so without a new draw; otherwise it could
        // change its mind on each tick.
        const bool headingForFlag = _wantPick == PickableObjects::Flag;
        const bool carrying = hub->characterFlag && hub->characterFlag->Picked();
        if (headingForFlag || (!carrying && Random::Range(0, 100) > 60)) {
            found = pickables->GetAnyTransform(PickableObjects::Flag);
            kind = PickableObjects::Flag;
        }
    }
    if (found == nullptr) {
        return false;
    }
    // The pick-up is not an enemy, so the path ends at the object and doesn't run past it.
    SetNewPath(from, found->Position(), false);
    _wantPick = kind;
    _dependencies->IsAiming.SetValue(false);
    return true;
}

void BotAi::SetNewPath(Vector3 from, Vector3 to, bool towardsEnemy) {
    const bool reloading = _dependencies && _dependencies->IsReloading.Value();
    // While reloading the bot keeps to plain walkable ground; at other times it may cross any
    // area.
    const int areaMask = reloading ? _walkableNavigationArea : engine::NavMesh::AllAreas;
    _pathSuccess = false;
    if (towardsEnemy) {
        const Vector3 line = to - from;
        if (line.SqrMagnitude() > 0.f) {
            // The path aims 3 to 6 units past the enemy, so the bot doesn't run out of path on
            // reaching it. From 0 to an enemy at 10, a draw of 4 gives 14.
            const Vector3 beyond = to + line.Normalized() * static_cast<float>(Random::Range(3, 6));
            _pathSuccess = engine::NavMesh::CalculatePath(from, beyond, areaMask, _path);
        }
    }
    // The point beyond may be unreachable, or may not exist when both positions coincide, so the
    // goal itself is tried next.
    if (!_pathSuccess) {
        _pathSuccess = engine::NavMesh::CalculatePath(from, to, areaMask, _path);
    }
    // Corner 0 is skipped because the path begins where the bot stands.
    _wayPointIndex = 1;
}

bool BotAi::RayHitsShootable(Vector3 origin, Vector3 direction) const {
    // A goal at the bot's own feet (a run-away with no point behind it) has no line to test.
    if (direction.SqrMagnitude() < MinRaySqr) {
        return false;
    }
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, _maxDistanceToStopFullRange, hit,
                                  engine::Physics::DefaultRaycastLayers, &GetGameObject())) {
        return false;
    }
    // A single hit is examined: something without the tag standing in front of the target reads as
    // no contact.
    return hit.collider != nullptr && hit.collider->CompareTag(ShootableTag);
}

void BotAi::UpdateAiming(bool cover) {
    // The hub must exist; the decision tick has tested it before calling.
    CharacterDependencies& hub = *_dependencies;
    if (cover) {
        const Characters::WeaponMountPoint* weapons = hub.weapons.Get();
        if (weapons != nullptr && weapons->HaveWeapon && !hub.IsRefused(CharacterAction::ToggleAiming)) {
            hub.IsAiming.SetValue(true);
        }
        // Each tick behind cover restarts the count, so the delay before lowering the weapon runs
        // from the last such tick.
        _disableAimCounter = 0;
        return;
    }
    if (!hub.IsAiming.Value()) {
        return;
    }
    // Aiming outlasts brief gaps in cover: it ends on the first tick after the allowed number has
    // been used up.
    if (++_disableAimCounter > AimWithoutCoverTicks) {
        hub.IsAiming.SetValue(false);
        _disableAimCounter = 0;
    }
}

// ---- actions ----

bool BotAi::CanAct() const {
    // Callers make sure that the hub exists before asking.
    const CharacterDependencies& hub = *_dependencies;
    return !_isJumping && !hub.IsJumpingObstacle.Value() && !hub.IsReloading.Value() &&
           !hub.IsHealing.Value() && !hub.IsLockedByHealing.Value();
}

bool BotAi::TryLaunchGrenade(bool shootLockedByAngle) {
    // Counted on each attempt, refused ones included, so the pause between grenades is measured in
    // decision ticks with contact or cover and not in seconds.
    ++_tickBetweenGrenade;
    Characters::CharacterGrenade* grenade = _grenade.Get();
    if (!_canUseGrenade || grenade == nullptr || !_dependencies || shootLockedByAngle || !CanAct() ||
        _tickBetweenGrenade <= _tickBetweenGrenadeAllowed || grenade->CurrentGrenadeCount.Value() <= 0 ||
        Random::Value() >= _grenadeChance) {
        return false;
    }
    if (!grenade->StartGrenadeSwing()) {
        return false;
    }
    // How near the landing marker has to come to the target before the grenade is let go.
    _grenadeDistance = Random::Range(2.f, 4.f);
    WatchGrenadeRelease();
    return true;
}

void BotAi::WatchGrenadeRelease() {
    _grenadeDisposable.Dispose();
    const engine::Ref<BotAi> self(this);
    // The swing is followed frame by frame, because the marker and target can move a good deal
    // between two decision ticks.
    _grenadeDisposable =
        engine::rx::EveryUpdate()
            .Subscribe([self](std::int64_t) {
                if (!self) {
                    return;
                }
                const engine::CostProfiler::Scope cost(engine::CostSection::Bots);
                Characters::CharacterGrenade* grenade = self->_grenade.Get();
                const engine::Transform* target = self->CurrentTarget();
                if (grenade == nullptr || self->_dependencies == nullptr) {
                    self->_grenadeDisposable.Dispose();
                    return;
                }
                if (target == nullptr || !self->CanAct()) {
                    grenade->CancelGrenade();
                    // A broken-off swing costs half the usual pause. If 10 ticks are allowed, the
                    // count restarts at 5 and passes the limit after 6 attempts, against 11 after
                    // a real throw.
                    self->_tickBetweenGrenade = self->_tickBetweenGrenadeAllowed / 2;
                    self->_grenadeDisposable.Dispose();
                    return;
                }
                if (grenade->DistanceFromMarkerToTarget(target->Position()) <= self->_grenadeDistance) {
                    grenade->StartGrenadeFly(false, self->_dependencies->team);
                    self->_tickBetweenGrenade = 0;
                    self->_grenadeDisposable.Dispose();
                }
            })
            .AddTo(*this);
}

void BotAi::CancelGrenadeThrow() {
    // Without a throw in progress this does nothing, so StopAll and the loss of contact can call
    // it unconditionally.
    if (!IsThrowingGrenade()) {
        return;
    }
    _grenadeDisposable.Dispose();
    if (Characters::CharacterGrenade* grenade = _grenade.Get()) {
        grenade->CancelGrenade();
    }
}

void BotAi::TryStartFire(bool shootLockedByAngle) {
    CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr) {
        return;
    }
    if (hub->IsReloading.Value()) {
        // A reloading bot can't shoot, so about three times in four it retreats for a few seconds.
        if (Random::Range(0, 101) < 76) {
            StartScriptedRun(BackwardSpawnPoint(true), Random::Range(1, 4));
        }
        return;
    }
    Characters::WeaponMountPoint* weapons = hub->weapons.Get();
    if (weapons == nullptr) {
        return;
    }
    if (shootLockedByAngle) {
        // Turned away from the target: hold fire until the bot faces it again.
        weapons->StopFire();
        return;
    }
    if (_isJumping || hub->IsHealing.Value() || hub->IsLockedByHealing.Value()) {
        return;
    }
    weapons->StartFire();
}

void BotAi::StopFire() {
    if (!_dependencies) {
        return;
    }
    if (Characters::WeaponMountPoint* weapons = _dependencies->weapons.Get()) {
        weapons->StopFire();
    }
}

bool BotAi::CanHeal() const {
    const CharacterDependencies* hub = _dependencies.Get();
    // These tests come first because CanAct uses the hub without checking it.
    if (hub == nullptr || !hub->characterHealth || hub->IsDead.Value()) {
        return false;
    }
    const Characters::CharacterHealth& health = *hub->characterHealth;
    return health.canUseFirstAid && CanAct() && health.CurrentHealthPercent.Value() < 0.5f &&
           health.CurrentFirstAidCount.Value() > 0;
}

void BotAi::TryStartHeal() {
    if (!CanHeal()) {
        return;
    }
    const float healthFraction = _dependencies->characterHealth->CurrentHealthPercent.Value();
    const float r = Random::Range(0.f, 0.6f);
    // The lower the health or the larger the draw, the likelier the healing. With health at 0.4
    // and a draw of 0.3 the heal chance must exceed 0.1; with a draw of 0 it must exceed 0.4.
    if (!(_healChance > healthFraction - r)) {
        return;
    }
    // In roughly three of four cases the bot first runs back for some seconds and heals at the
    // end; otherwise it heals on the spot.
    if (Random::Range(0, 100) > 25) {
        const engine::Ref<BotAi> self(this);
        StartScriptedRun(BackwardSpawnPoint(false), Random::Range(4, 7), [self] {
            if (!self) {
                return;
            }
            self->EndScriptedRun();
            // Asked again because the bot may have died, begun to reload or used its first aid
            // during the run.
            if (self->CanHeal()) {
                self->Heal();
            }
        });
        return;
    }
    Heal();
}

void BotAi::Heal() {
    // The run ends before the health changes; OnHealthChanged would otherwise take the healing for
    // a reason to break it off and pick a new target.
    EndScriptedRun();
    _dependencies->characterHealth->UseFirstAid();
}

// ---- side-steps ----

void BotAi::StartSideStepTimer() {
    _directorContactDisposable.Dispose();
    // The period, 0.5 to 2.8 seconds, is drawn once per contact. Each firing then changes side
    // about half the time, which makes the strafing irregular.
    const double period = Random::Range(500, 2800) / 1000.0;
    const engine::Ref<BotAi> self(this);
    _directorContactDisposable = engine::rx::Timer(period, period)
                                     .Subscribe([self](std::int64_t) {
                                         if (self && Random::Range(0, 10) < 5) {
                                             self->FlipSideStep();
                                         }
                                     })
                                     .AddTo(*this);
}

void BotAi::FlipSideStep() {
    const Vector3 side{_inDirectContactSide ? 1.f : -1.f, 0.f, Random::Range(-0.5f, 0.5f)};
    _inDirectContactMoveVector = transform->InverseTransformDirection(side).Normalized();
    // The next call takes the opposite side, while the random z part varies the angle of the step.
    _inDirectContactSide = !_inDirectContactSide;
}

// ---- every frame ----

void BotAi::StandStill() {
    if (allowMove && _characterMovements) {
        // Zeros are sent explicitly so that the movement and animation don't keep the last frame's
        // input.
        _characterMovements->Move(0.f, 0.f);
        _characterMovements->Animating(0.f, 0.f);
    }
}

void BotAi::MoveTick() {
    const engine::CostProfiler::Scope cost(engine::CostSection::Bots);
    const CharacterDependencies* hub = _dependencies.Get();
    Characters::CharacterMovements* movements = _characterMovements.Get();
    if (!Drives() || hub == nullptr || movements == nullptr) {
        return;
    }
    const engine::Transform* target = CurrentTarget();
    // A jump or healing takes precedence over walking, and without a target there is nowhere to
    // go.
    if (_isJumping || hub->IsHealing.Value() || target == nullptr) {
        StandStill();
        return;
    }
    const Vector3 p = transform->Position();

    Vector3 goal;
    const int corners = _path.CornerCount();
    if (_pathSuccess && _wayPointIndex < corners) {
        goal = _path.Corners()[static_cast<std::size_t>(_wayPointIndex)];
        // A corner counts as reached within a small distance, as the bot seldom lands exactly on
        // it. After the last one this frame sends no movement, and the next takes the branch
        // below.
        if ((goal - p).SqrMagnitude() < CornerReachedSqr) {
            ++_wayPointIndex;
            if (_wayPointIndex >= corners) {
                return;
            }
            goal = _path.Corners()[static_cast<std::size_t>(_wayPointIndex)];
        }
    } else {
        // With no path left to follow, the bot makes for a navigable point near the spot ahead of
        // it, and stands still if there is none.
        engine::NavMeshHit hit;
        if (!engine::NavMesh::SamplePosition(p + transform->Forward() * WanderProbeDistance, hit,
                                             WanderProbeDistance, engine::NavMesh::AllAreas)) {
            StandStill();
            return;
        }
        goal = hit.position;
    }

    const bool contactOrCover = _inDirectContact || _isTargetBehindCover;
    // In direct contact an errand for a pick-up wins over side-stepping, so the bot keeps to its
    // path. Behind cover it side-steps even then.
    const bool sideStep = (_inDirectContact && !_wantPick) || _isTargetBehindCover;
    const Vector3 direction = sideStep ? _inDirectContactMoveVector : (goal - p).Normalized();
    if (allowMove) {
        movements->Move(direction.x, direction.z);
        // Movement takes the world direction, but the animation needs it relative to where the bot
        // faces: walking one way while looking another has to show as a strafe.
        const Vector3 local = transform->InverseTransformDirection(direction);
        movements->Animating(local.x, local.z);
    }
    // In contact, behind cover or on an errand the bot faces its target whatever way it walks,
    // which keeps the firing angle small. Otherwise it looks where it is going.
    movements->LookAt((contactOrCover || _wantPick) ? target->Position() : goal);

    if (contactOrCover && _inDirectContactMoveVector.SqrMagnitude() >= MinRaySqr) {
        engine::RaycastHit hit;
        // An obstacle less than one unit along the side-step turns the bot to the other side,
        // without waiting for the side-step timer.
        if (engine::Physics::Raycast(p + Vector3::Up() * ContactRayHeight, _inDirectContactMoveVector,
                                     SideStepProbeDistance, hit, engine::Physics::DefaultRaycastLayers,
                                     &GetGameObject()) &&
            hit.distance < SideStepBlockedBelow) {
            FlipSideStep();
        }
    }
}

}  // namespace Script::Bot
