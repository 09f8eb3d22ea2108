/*
 * Replays on this client's copy of a character what its owner did elsewhere. Awake registers the
 * handlers on the network view and Start looks up the components they act on. Each handler first
 * asks CopyHub whether this character is a copy, then passes the action to the weapon, grenade,
 * jump or health component. A handler whose component is absent does nothing.
 */
#include "game/battle/character/NetworkPlayer.h"

#include "engine/core/GameObject.h"
#include "engine/realtime/NetworkView.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterJumpObstacle.h"
#include "game/battle/character/RemoteCallGuard.h"
#include "game/battle/character/WeaponMountPoint.h"

namespace Script::NetworkPlayer {

using Characters::CharacterDependencies;

void NetworkPlayer::Awake() {
    // Without a view on the same object nothing is registered, and the component stays idle.
    auto* view = GetComponent<engine::realtime::NetworkView>();
    if (view == nullptr) {
        return;
    }
    RemoteCallGuard::RegisterFromController(*view, OnStartFireMethod, *this, &NetworkPlayer::OnStartFire);
    RemoteCallGuard::RegisterFromController(*view, OnStopFireMethod, *this, &NetworkPlayer::OnStopFire);
    RemoteCallGuard::RegisterFromController(*view, OnSwingGrenadeMethod, *this,
                                            &NetworkPlayer::OnSwingGrenade);
    RemoteCallGuard::RegisterFromController(*view, OnLaunchGrenadeMethod, *this,
                                            &NetworkPlayer::OnLaunchGrenade);
    RemoteCallGuard::RegisterFromController(*view, OnCancelGrenadeMethod, *this,
                                            &NetworkPlayer::OnCancelGrenade);
    RemoteCallGuard::RegisterFromController(*view, OnJumpObstacleMethod, *this,
                                            &NetworkPlayer::OnJumpObstacle);
    RemoteCallGuard::RegisterFromController(*view, OnHealingMethod, *this, &NetworkPlayer::OnHealing);
    RemoteCallGuard::RegisterFromController(*view, OnReloadingMethod, *this, &NetworkPlayer::OnReloading);
}

void NetworkPlayer::Start() {
    // Looked up after the calls are registered; until then the reference is empty, CopyHub gives
    // null and an arriving call has no effect.
    _dependencies = GetComponent<CharacterDependencies>();
    _jumpObstacle = GetComponent<Characters::CharacterJumpObstacle>();
    _grenade = GetComponent<Characters::CharacterGrenade>();
}

CharacterDependencies* NetworkPlayer::CopyHub() const {
    CharacterDependencies* hub = _dependencies.Get();
    // The owner has already carried out the action locally, so running it again on an own
    // character would double it.
    if (hub == nullptr || hub->IsMine()) {
        return nullptr;
    }
    return hub;
}

void NetworkPlayer::OnStartFire() {
    if (CharacterDependencies* hub = CopyHub(); hub != nullptr && hub->weapons) {
        hub->weapons->StartFire();
    }
}

void NetworkPlayer::OnStopFire() {
    if (CharacterDependencies* hub = CopyHub(); hub != nullptr && hub->weapons) {
        hub->weapons->StopFire();
    }
}

void NetworkPlayer::OnSwingGrenade() {
    // The hub serves only as the check that this is a copy; the swing itself needs just the
    // grenade component.
    if (CopyHub() != nullptr && _grenade) {
        _grenade->StartGrenadeSwing();
    }
}

void NetworkPlayer::OnLaunchGrenade() {
    if (CharacterDependencies* hub = CopyHub(); hub != nullptr && _grenade) {
        // Not a main player's throw: the copy's grenade credits nobody here.
        _grenade->StartGrenadeFly(false, hub->team);
    }
}

void NetworkPlayer::OnCancelGrenade() {
    if (CopyHub() != nullptr && _grenade) {
        _grenade->CancelGrenade();
    }
}

void NetworkPlayer::OnJumpObstacle() {
    if (CopyHub() != nullptr && _jumpObstacle) {
        _jumpObstacle->MakeJump();
    }
}

void NetworkPlayer::OnHealing() {
    if (CharacterDependencies* hub = CopyHub(); hub != nullptr && hub->characterHealth) {
        hub->characterHealth->UseFirstAid();
    }
}

void NetworkPlayer::OnReloading(bool value) {
    CharacterDependencies* hub = CopyHub();
    if (hub == nullptr) {
        return;
    }
    // Set before the weapon check, so observers of the state follow the owner even while the copy
    // holds no weapon.
    hub->IsReloading.SetValue(value);
    if (!hub->weapons) {
        return;
    }
    // The copy's weapon has an endless reserve and in a room never reloads, so a start changes only the
    // state and its animation; an end starts the weapon's lock after a reload.
    if (value) {
        hub->weapons->ReloadCurrentWeapon();
    } else {
        hub->weapons->StopReloadCurrentWeapon();
    }
}

}  // namespace Script::NetworkPlayer
