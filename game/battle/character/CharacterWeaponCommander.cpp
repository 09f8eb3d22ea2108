#include "game/battle/character/CharacterWeaponCommander.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/character/CharacterWeapon.h"

namespace Script::Player {

void CharacterWeaponCommander::Awake() {
    _weapon = GetComponent<Characters::CharacterWeapon>();
    if (!_weapon) {
        engine::Log::Error("[CharacterWeaponCommander] No weapon on {0}.", GetGameObject().Name());
    }
}

void CharacterWeaponCommander::OnFireButtonDown() {
    if (fireLocked || !_weapon) {
        return;
    }
    _weapon->StartFire();
}

void CharacterWeaponCommander::OnFireButtonUp() {
    if (_weapon) {
        _weapon->StopFire();
    }
}

}  // namespace Script::Player
