#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/Disposable.h"
#include "game/battle/flow/BattlePlayer.h"
#include "game/foundation/Enums.h"

namespace engine::realtime {
class NetworkView;
struct RemoteCall;
}  // namespace engine::realtime

namespace Script::Characters {
class CharacterDependencies;
}

namespace Script::CharacterView {

// Installs a character's look, weapon, counts, starting health and armour exactly once: locally from a
// loadout, on a copy of another client's character from its configuration message. A character that
// stays uninstalled for 5 s removes itself.
//
// The configuration message comes from the network, so a copy believes it only from the client that
// drives the character (the relay's stamp, never a value inside the message), and only within the
// catalogues: an unknown weapon or level, or a health of 0 or less, refuses the message; part ids,
// counts, health and armour are brought into their limits.
class CharacterViewInstaller : public engine::Component {
  public:
    // Resends of the configuration message after the first send (the one at install).
    static constexpr int ConfigResendCount = 31;
    static constexpr double ConfigResendSeconds = 1.0;
    static constexpr double DestroyNotInstalledSeconds = 5.0;
    // Kits and grenades carried at most: the talents that raise the limits have five levels.
    static constexpr int MaxCarriedCount = 5;
    // A bot may have up to this much more health than the strongest soldier of the catalogue.
    static constexpr int BotExtraHealth = 100;
    // Roster slots of the largest match; a copy's id is -1 (slot 0) or a bot's slot 1 to 15.
    static constexpr int MaxRosterSlots = 16;

    int hatId = 0;
    int headId = 0;
    int bodyId = 0;
    int legsId = 0;
    // Editor: true on the player's template.
    bool mainPlayer = false;
    // Not read.
    bool useMainPlayerBodyFromPrefs = true;
    bool useAiPlayerBodyContructor = true;
    // Editor: install the editor-set look at once, ignoring loadouts.
    bool forceUseTestView = false;
    // Editor values, not read.
    Enums::Fraction fraction = Enums::Fraction::Germany;
    int characterLevel = 0;
    int weaponLevel = 1;
    int weaponId = 0;
    bool installWeapon = true;
    // Forced true on copies.
    bool infiniteAmmo = false;
    bool applyRationAfterInstall = false;
    engine::Vector3 rotation;
    bool applyCustomOutline = false;
    float outline = 0.0f;

    // Local install from a loadout.
    void SetConfigAndInstall(const Data::BattlePlayer& battlePlayer, bool isBot);
    // Installs a copy from its owner's configuration (values already checked and bounded: see
    // OnConfigurationMessage). Ignored once installed.
    void SetConfigFromNetwork(int hat, int head, int body, int legs, int firstAid, int maxFirstAid,
                              int grenadeCount, int grenadeMaxCount, int weapon, int weaponLvl,
                              int healthCount, Enums::Team team, int armorCount, bool isBot, int id);
    void Install(bool isBot, bool isNetworkPlayer);
    // Online only: sends the configuration now and then every second for ConfigResendCount resends,
    // while the character lives and is this client's.
    void SendConfigForOthers();

    bool IsInstalled() const { return _installed; }
    int FirstAidCount() const { return _firstAidCount; }
    int FirstAidMaxCount() const { return _firstAidMaxCount; }
    int GrenadeCount() const { return _grenadeCount; }
    int GrenadeMaxCount() const { return _grenadeMaxCount; }
    bool IsBot() const { return _isBot; }

    // Catalogue limits a received configuration is held to.
    static int MaxHealth();
    static int MaxArmor();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // The remote-call receiver: checks the sender and the argument kinds, then the values.
    void OnConfigurationMessage(const engine::realtime::RemoteCall& call);
    Characters::CharacterDependencies* Dependencies();
    void SendConfig();
    void StopConfigResends();

    int _firstAidCount = 0;
    int _firstAidMaxCount = 0;
    int _grenadeCount = 0;
    int _grenadeMaxCount = 0;
    bool _isBot = false;
    bool _installed = false;
    // A configuration came before the hub was known; not read.
    bool _dependenciesNullReceived = false;
    engine::Ref<Characters::CharacterDependencies> _dependencies;
    bool _deathSubscribed = false;
    engine::Ref<engine::realtime::NetworkView> _networkView;
    // One member per running resend series.
    engine::rx::CompositeDisposable _repeatSendInstall;
    engine::rx::Disposable _destroyNotInstalled;
};

}  // namespace Script::CharacterView
