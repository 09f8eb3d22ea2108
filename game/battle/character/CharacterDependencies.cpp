/*
 * Gathers a character's components and its observable states in one hub. Awake caches the
 * components and subscribes the hub's own handlers, so that a state set anywhere also updates the
 * animator, dependent states and, for reloading, the other clients. Death and healing set further
 * states, which run their handlers in turn, so the order of those assignments matters. Other
 * scripts ask IsRefused() before they start an action.
 */
#include "game/battle/character/CharacterDependencies.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/KinematicBody.h"
#include "engine/physics/Physics.h"
#include "engine/realtime/NetworkView.h"
#include "engine/rx/Streams.h"
#include "game/battle/bots/BotAi.h"
#include "game/battle/character/AnimatorConstants.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/NetworkPlayer.h"
#include "game/battle/character/RemoteCallGuard.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/GameState.h"
#include "game/legacy/DropAtDead.h"

namespace Script::Characters {

using Managers::GameState;
using Utils::AnimatorConstants;

CharacterDependencies::CharacterDependencies() {
    // Raising an event never finds an empty list.
    OnThrowGrenade.AddListener([] {});
    OnPickObject.AddListener([](Enums::PickableObjects) {});
}

// Only the owning client reports its ammo, and to the others alone, as it already holds the value
// itself.
void CharacterDependencies::OnMagazineAmmoChanged(int value) {
    if (GameState::IsOnlineBattle() && IsMine() && networkView) {
        networkView->Rpc(SetMagazineAmmoMethod, engine::realtime::RpcTarget::Others, value);
    }
}

// The receiving end of the ammo call. It ignores characters owned here, so a remote value never
// overwrites the local magazine.
void CharacterDependencies::SetMagazineAmmo(int value) {
    if (GameState::IsOnlineBattle() && !IsMine() && weapons) {
        weapons->SetMagazineAmmo(value);
    }
}

// Each action lists the states that block it. While reloading, for example, aiming can still be
// toggled, but first aid and a grenade swing are refused.
bool CharacterDependencies::IsRefused(CharacterAction action) const {
    const bool dead = IsDead.Value();
    const bool jumping = IsJumpingObstacle.Value();
    const bool reloading = IsReloading.Value();
    const bool healing = IsHealing.Value();
    const bool locked = IsLockedByHealing.Value();
    const bool swinging = IsSwingingGrenade.Value();
    switch (action) {
        case CharacterAction::StartFire:
            return dead || jumping || healing || swinging;
        case CharacterAction::Reload:
        case CharacterAction::ToggleAiming:
            return dead || jumping || healing || locked || swinging;
        case CharacterAction::UseFirstAid:
        case CharacterAction::StartGrenadeSwing:
            return dead || jumping || reloading || healing || locked || swinging;
        case CharacterAction::JumpObstacle:
            return jumping || reloading || healing;
        case CharacterAction::Move:
            return dead || jumping || healing;
    }
    // A value outside the enum's cases is refused rather than let through.
    return true;
}

// A character without a network view counts as its own, which lets the same checks work offline.
bool CharacterDependencies::IsMine() const {
    return !networkView || networkView->IsMine();
}

void CharacterDependencies::Awake() {
    transform = &GetTransform();
    rigidbody = GetComponent<engine::KinematicBody>();
    animator = GetComponent<engine::Animator>();
    enemyAudio = GetComponent<engine::AudioSource>();
    genericCollider = GetComponent<engine::CapsuleCollider>();
    nav = GetComponent<engine::NavMeshAgent>();
    dropAtDead = GetComponent<Enemy::DropAtDead>();
    characterHealth = GetComponent<CharacterHealth>();
    weapons = GetComponentInChildren<WeaponMountPoint>();
    // A character without a mount point stays valid, so users of weapons have to test it, as
    // SetMagazineAmmo() does.
    if (weapons) {
        weapons->Install(*this);
    }
    networkView = GetComponent<engine::realtime::NetworkView>();
    characterFlag = GetComponent<CharacterFlagController>();
    isHasAiComponent = GetComponent<Bot::BotAi>() != nullptr;
    hashCode = GetGameObject().InstanceId();

    IsDead.Changed += {this, &CharacterDependencies::OnDeadChanged};
    IsAiming.Changed += {this, &CharacterDependencies::OnAimingChanged};
    IsReloading.Changed += {this, &CharacterDependencies::OnReloadingChanged};
    IsHealing.Changed += {this, &CharacterDependencies::OnHealingChanged};

    // The ammo call is received through the view, so without one there is nothing to register.
    if (networkView) {
        NetworkPlayer::RemoteCallGuard::RegisterFromController(*networkView, SetMagazineAmmoMethod, *this,
                                                               &CharacterDependencies::SetMagazineAmmo);
    }
}

void CharacterDependencies::OnDestroy() {
    // Subscribers such as the camera or the live registry belong to other components, so the
    // states let go of them when the character goes.
    IsDead.Clear();
    IsJumpingObstacle.Clear();
    IsAiming.Clear();
    IsReloading.Clear();
    IsHealing.Clear();
    IsLockedByHealing.Clear();
    IsSwingingGrenade.Clear();
    OnThrowGrenade.RemoveAllListeners();
    OnPickObject.RemoveAllListeners();
    _lockedByHealingDisposable.Dispose();
}

void CharacterDependencies::OnDeadChanged(bool value) {
    if (!value) {
        return;
    }
    // Each of these assignments runs its own handler, so the animator's bools are cleared and an
    // interrupted reload is also ended on the other clients.
    IsAiming.SetValue(false);
    IsReloading.SetValue(false);
    IsHealing.SetValue(false);
    // Comes after IsHealing, whose handler would leave the lock on for another second; death lifts
    // it at once.
    IsLockedByHealing.SetValue(false);
    if (genericCollider) {
        genericCollider->SetEnabled(false);
    }
    // Living characters are on "Shootable"; the dead one no longer takes hits.
    GetGameObject().SetLayer(engine::LayerMask::NameToLayer("Default"));
    // The flag component is optional; a character that has one gives up its flag on death.
    if (characterFlag) {
        characterFlag->LoseFlag();
    }
}

void CharacterDependencies::OnAimingChanged(bool value) {
    if (animator) {
        animator->SetBool(AnimatorConstants::Aim, value);
    }
}

void CharacterDependencies::OnReloadingChanged(bool value) {
    if (animator) {
        animator->SetBool(AnimatorConstants::Reload, value);
    }
    // The ownership check keeps a remote copy from sending the change back when its own reloading
    // state is set.
    if (GameState::IsOnlineBattle() && IsMine() && networkView) {
        networkView->Rpc(NetworkPlayer::NetworkPlayer::OnReloadingMethod, engine::realtime::RpcTarget::Others,
                         value);
    }
}

void CharacterDependencies::OnHealingChanged(bool value) {
    if (value) {
        // Healing and aiming exclude each other: aiming ends here, and IsRefused() blocks turning
        // it on again until the lock is lifted.
        IsAiming.SetValue(false);
        IsLockedByHealing.SetValue(true);
        if (animator) {
            animator->SetBool(AnimatorConstants::Healing, true);
        }
        return;
    }
    if (animator) {
        animator->SetBool(AnimatorConstants::Healing, false);
    }
    // A timer from an earlier heal would lift the lock too soon, so it is dropped before the new
    // one starts.
    _lockedByHealingDisposable.Dispose();
    const engine::Ref<CharacterDependencies> self(this);
    // The lock outlasts the heal by one second: a heal ending at 5.0 s frees reloading, aiming,
    // first aid and grenades at about 6.0 s, unless another state blocks them.
    _lockedByHealingDisposable = engine::rx::Timer(1.0)
                                     .Subscribe([self] {
                                         // The character may be destroyed within that second, so
                                         // the handle is tested before use.
                                         if (!self) {
                                             return;
                                         }
                                         self->IsLockedByHealing.SetValue(false);
                                         self->_lockedByHealingDisposable.Reset();
                                     })
                                     .AddTo(*this);
}

}  // namespace Script::Characters
