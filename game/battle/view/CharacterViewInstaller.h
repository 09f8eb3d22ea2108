#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/battle/flow/BattlePlayer.h"
#include "game/foundation/Enums.h"

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::CharacterView {

// Installs a character's look, weapon, counts, starting health and armour exactly once: locally from a
// loadout, on a copy of another client's character from its configuration message. A character that
// stays uninstalled for 5 s removes itself.
class CharacterViewInstaller : public engine::Component {
  public:
    int hatId = 0;
    int headId = 0;
    int bodyId = 0;
    int legsId = 0;
    // Editor: true on the player's template.
    bool mainPlayer = false;
    bool forceUseTestView = false;
    int weaponLevel = 1;
    int weaponId = 0;
    bool installWeapon = true;
    bool infiniteAmmo = false;
    bool applyRationAfterInstall = false;
    engine::Vector3 rotation;
    bool applyCustomOutline = false;
    float outline = 0.0f;

    void SetConfigAndInstall(const Data::BattlePlayer& battlePlayer, bool isBot);
    // Remote-call target of "SetConfigFromNetwork".
    void SetConfigFromNetwork(int hat, int head, int body, int legs, int firstAid, int maxFirstAid,
                              int grenadeCount, int grenadeMaxCount, int weapon, int weaponLvl,
                              int healthCount, Enums::Team team, int armorCount, bool isBot, int id);
    void Install(bool isBot, bool isNetworkPlayer);
    void SendConfigForOthers();
    bool IsInstalled() const { return _installed; }

  private:
    bool _installed = false;
};

}  // namespace Script::CharacterView
