/*
 * Takes a grenade from the hand to its flight, or back. A swing subscribes to every frame to push
 * the marker outwards, and StartGrenadeFly or CancelGrenade ends it. _swingDisposable holds first
 * that frame subscription and then the launch delay, while _swinging tells whether there is a
 * swing left to cancel. The hub's IsSwingingGrenade mirrors the swing for the other components,
 * and the owning client repeats each step to the others by remote call. Start must run first,
 * since it fills in the transform and the hub.
 */
#include "game/battle/character/CharacterGrenade.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/AnimatorConstants.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/GrenadeController.h"
#include "game/battle/character/NetworkPlayer.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/GrenadePool.h"

namespace Script::Characters {

using Utils::AnimatorConstants;

namespace {

// Where the grenade leaves the hand, in the character's frame.
constexpr engine::Vector3 HandOffset{-0.366f, 0.686f, 0.f};

}  // namespace

void CharacterGrenade::Start() {
    transform = &GetTransform();
    _dependencies = GetComponent<CharacterDependencies>();
    HideMarker();
    if (grenadeMarker) {
        _grenadeParticle = grenadeMarker->GetComponentInChildren<engine::ParticleSystem>(true);
    }
    if (!_dependencies) {
        return;
    }
    // The hub's states can outlive this component, so the shared handler holds a checked reference
    // instead of a bare pointer.
    const engine::Ref<CharacterGrenade> self(this);
    const auto onBlocking = [self](bool value) {
        if (self) {
            self->OnBlockingActionStarted(value);
        }
    };
    _dependencies->IsJumpingObstacle.Changed += onBlocking;
    _dependencies->IsReloading.Changed += onBlocking;
    _dependencies->IsHealing.Changed += onBlocking;
}

// Only the start of a jump, reload or healing matters; the change back to false is ignored, so a
// cancelled swing does not resume.
void CharacterGrenade::OnBlockingActionStarted(bool value) {
    if (value) {
        CancelGrenade();
    }
}

bool CharacterGrenade::IsOwnerOrOffline() const {
    return !Managers::GameState::IsInRoom() || (_dependencies && _dependencies->IsMine());
}

// Also requires the view itself, which lets the callers use hub->networkView without a check of
// their own.
bool CharacterGrenade::IsMineInRoom() const {
    return Managers::GameState::IsInRoom() && _dependencies && _dependencies->IsMine() &&
           _dependencies->networkView;
}

bool CharacterGrenade::StartGrenadeSwing() {
    CharacterDependencies* hub = _dependencies.Get();
    if (hub == nullptr || hub->IsRefused(CharacterAction::StartGrenadeSwing)) {
        return false;
    }
    hub->IsSwingingGrenade.SetValue(true);
    if (hub->animator && IsOwnerOrOffline()) {
        hub->animator->SetTrigger(AnimatorConstants::HoldGrenade);
    }
    // Each swing starts from the minimum again; the value reached at release is kept, because
    // Launch reads it after the delay.
    _currentGrenadeDistance = MinGrenadeDistance;
    if (grenadeMarker) {
        grenadeMarker->SetActive(true);
        grenadeMarker->GetTransform().SetPosition(transform->Position() +
                                                  transform->Forward() * MinGrenadeDistance);
    }
    if (_grenadeParticle) {
        _grenadeParticle->Play();
    }

    _swinging = true;
    _swingDisposable.Dispose();
    const engine::Ref<CharacterGrenade> self(this);
    _swingDisposable = engine::rx::EveryUpdate()
                           .Subscribe([self] {
                               if (!self) {
                                   return;
                               }
                               // At 16 m/s the way from 5 m to 24 m takes 19 / 16, about 1.19 s,
                               // after which the marker starts over. The position is rebuilt from
                               // the soldier's transform each frame, so the marker follows him as
                               // he moves and turns.
                               self->_currentGrenadeDistance +=
                                   engine::Time::DeltaTime() * GrenadeRaiseDistance;
                               if (self->_currentGrenadeDistance > MaxGrenadeDistance) {
                                   // The marker runs out and jumps back.
                                   self->_currentGrenadeDistance = MinGrenadeDistance;
                               }
                               if (self->grenadeMarker) {
                                   const engine::Transform& own = *self->transform;
                                   self->grenadeMarker->GetTransform().SetPosition(
                                       own.Position() + own.Forward() * self->_currentGrenadeDistance +
                                       engine::Vector3{0.f, 0.2f, 0.f});
                               }
                           })
                           .AddTo(*this);

    if (IsMineInRoom()) {
        hub->networkView->Rpc(NetworkPlayer::NetworkPlayer::OnSwingGrenadeMethod,
                              engine::realtime::RpcTarget::Others);
    }
    return true;
}

void CharacterGrenade::StartGrenadeFly(bool mainPlayer, Enums::Team team) {
    // The grenade is spent at release, not when it appears in the world, so listeners of the count
    // react before the launch delay has passed.
    CurrentGrenadeCount.SetValue(CurrentGrenadeCount.Value() - 1);
    if (!grenadeMarker) {
        return;
    }
    HideMarker();
    CharacterDependencies* hub = _dependencies.Get();
    if (hub != nullptr) {
        hub->OnThrowGrenade.Invoke();
        hub->IsSwingingGrenade.SetValue(false);
        if (hub->animator && IsOwnerOrOffline()) {
            hub->animator->SetTrigger(AnimatorConstants::ThrowGrenade);
        }
    }
    // From here CancelGrenade returns at once, so a jump or reload begun during the launch delay
    // does not call the grenade back.
    _swinging = false;
    _swingDisposable.Dispose();

    // The thrower's role and team are fixed at release, but Launch reads position and facing when
    // the timer fires, so the grenade leaves from where the soldier stands by then.
    const engine::Ref<CharacterGrenade> self(this);
    _swingDisposable = engine::rx::Timer(LaunchDelaySeconds)
                           .Subscribe([self, mainPlayer, team](std::int64_t) {
                               if (self) {
                                   self->Launch(mainPlayer, team);
                               }
                           })
                           .AddTo(*this);

    // Sent at release, without waiting for the local launch delay.
    if (hub != nullptr && IsMineInRoom()) {
        hub->networkView->Rpc(NetworkPlayer::NetworkPlayer::OnLaunchGrenadeMethod,
                              engine::realtime::RpcTarget::Others);
    }
}

void CharacterGrenade::Launch(bool mainPlayer, Enums::Team team) {
    Pools::GrenadePool* pool = Pools::GrenadePool::instance.Get();
    CharacterDependencies* hub = _dependencies.Get();
    if (pool == nullptr || hub == nullptr) {
        return;
    }
    // The offset turns with the soldier: unrotated at (10, 0, 4), the grenade starts at (9.634,
    // 0.686, 4).
    const engine::Vector3 start = transform->Position() + transform->Rotation() * HandOffset;
    engine::Transform* grenade = pool->GetAndActive(start, engine::Quaternion::Euler(90.f, 0.f, 180.f));
    if (grenade == nullptr) {
        return;  // every grenade is in flight
    }
    auto* controller = grenade->GetGameObject().GetComponent<Weapons::GrenadeController>();
    if (controller == nullptr) {
        return;
    }
    // Without a network view the grenade carries the id 0. The last launch argument is true only
    // for the main player outside a room.
    const int viewId = hub->networkView ? hub->networkView->ViewId() : 0;
    controller->LaunchGrenade(start, transform->Forward(), _currentGrenadeDistance, hub->hashCode, mainPlayer,
                              team, viewId, mainPlayer && !Managers::GameState::IsInRoom());
}

// Does nothing without a running swing, so callers may use it freely to settle the state: no
// animation is triggered and no remote call is sent.
void CharacterGrenade::CancelGrenade() {
    if (!_swinging) {
        return;
    }
    // Cleared before the hub's state, because that setter runs its listeners at once and one that
    // calls back here must find nothing left to cancel.
    _swinging = false;
    CharacterDependencies* hub = _dependencies.Get();
    if (hub != nullptr) {
        hub->IsSwingingGrenade.SetValue(false);
        if (hub->animator && IsOwnerOrOffline()) {
            hub->animator->SetTrigger(AnimatorConstants::CancelGrenade);
        }
    }
    HideMarker();
    _swingDisposable.Dispose();
    if (hub != nullptr && IsMineInRoom()) {
        hub->networkView->Rpc(NetworkPlayer::NetworkPlayer::OnCancelGrenadeMethod,
                              engine::realtime::RpcTarget::Others);
    }
}

bool CharacterGrenade::PickGrenade() {
    if (CurrentGrenadeCount.Value() >= maxGrenadeCount) {
        return false;
    }
    CurrentGrenadeCount.SetValue(CurrentGrenadeCount.Value() + 1);
    return true;
}

// The limit is tested before the addition: with a limit of 1 and a count of 0, a value of 3 gives
// 3, and further picks are refused until the count is below 1 again.
bool CharacterGrenade::PickGrenade(int value) {
    if (CurrentGrenadeCount.Value() >= maxGrenadeCount) {
        return false;
    }
    CurrentGrenadeCount.SetValue(CurrentGrenadeCount.Value() + value);
    return true;
}

// Without a marker the result is 0, the same as standing exactly on the target. After a swing it
// measures from the marker's last position.
float CharacterGrenade::DistanceFromMarkerToTarget(engine::Vector3 position) const {
    if (!grenadeMarker) {
        return 0.f;
    }
    return engine::Vector3::Distance(grenadeMarker->GetTransform().Position(), position);
}

void CharacterGrenade::HideMarker() {
    if (grenadeMarker) {
        grenadeMarker->SetActive(false);
    }
    if (_grenadeParticle) {
        _grenadeParticle->Stop();
    }
}

// Disposing also drops a launch still waiting for its delay, so a soldier destroyed within those
// 150 ms releases no grenade.
void CharacterGrenade::OnDestroy() {
    HideMarker();
    _swingDisposable.Dispose();
    CurrentGrenadeCount.Clear();
}

}  // namespace Script::Characters
