/*
 * Turns a character's configuration into its visible parts, weapon and carried counts, once per
 * object. The configuration comes either from a local battle player or from the controlling
 * client's message; both paths fill the same fields and end in Install. Install then starts the
 * sending of the configuration to the other clients, which only the character's owner really
 * performs, repeated for a while and stopped by death. An object that is still not installed when
 * its timer fires is destroyed.
 */
#include "game/battle/view/CharacterViewInstaller.h"

#include <cxxabi.h>
#include <algorithm>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RemoteCall.h"
#include "engine/render/Renderer.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/RemoteCallGuard.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/view/CharacterViewBody.h"
#include "game/battle/view/CharacterViewHat.h"
#include "game/battle/view/CharacterViewHead.h"
#include "game/battle/view/CharacterViewLegs.h"
#include "game/battle/view/ICharacterViewPart.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CatalogueRules.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/LoadableObjectsDictionary.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"

namespace Script::CharacterView {

namespace {

using Pools::LoadableObjectsDictionary::LoadableBodies;
using Pools::LoadableObjectsDictionary::LoadableHats;
using Pools::LoadableObjectsDictionary::LoadableHeads;
using Pools::LoadableObjectsDictionary::LoadableLegs;

// Both the registration of the receiver and the sending call use this name, so all clients in a
// room must agree on it.
constexpr const char* ConfigMethod = "SetConfigFromNetwork";

// Part ids: negative means "no such part"; above the list they would be clamped by the holder anyway,
// but are bounded here so that nothing downstream sees an id beyond its list.
int BoundPartId(int id, std::size_t listSize) {
    // The upper bound is the list size and not size minus one because ids count from 1. With five
    // entries, 7 becomes 5, which Install later passes on as index 4; -3 becomes -1.
    return id < 0 ? -1 : std::min(id, static_cast<int>(listSize));
}

// The readable class name, for the log. The demangler allocates its result with malloc, hence the
// std::free deleter; if it fails, the raw name is returned.
std::string TypeNameOf(const ICharacterViewPart& part) {
    const char* mangled = typeid(part).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

const Storages::WeaponStorage::Weapon* FindWeapon(int id) {
    return Storages::CatalogueRules::FindItem(Storages::WeaponStorage::Weapons(), id);
}

}  // namespace

// The ceiling for health received from the network: the highest Hp in the catalogue plus the bot
// bonus, so rows of 100 and 150 give 150 + BotExtraHealth. It is computed on the first call and
// kept, so catalogue rows must be in place by then.
int CharacterViewInstaller::MaxHealth() {
    static const int maxHealth = [] {
        int best = 0;
        for (const auto& row : Storages::CharacterStorage::Parameters()) {
            best = std::max(best, row.Hp);
        }
        return best + BotExtraHealth;
    }();
    return maxHealth;
}

// Works like MaxHealth but without a bonus. An empty table gives 0, and received armour is then
// clamped to 0.
int CharacterViewInstaller::MaxArmor() {
    static const int maxArmor = [] {
        int best = 0;
        for (const auto& row : Storages::ArmorStorage::Parameters()) {
            best = std::max(best, row.ProtectionValue);
        }
        return best;
    }();
    return maxArmor;
}

void CharacterViewInstaller::Awake() {
    auto* view = GetComponent<engine::realtime::NetworkView>();
    // Without a network view the character can still be installed locally, but it neither receives
    // nor sends a configuration.
    if (view == nullptr) {
        return;
    }
    _networkView = engine::Ref<engine::realtime::NetworkView>(*view);
    // The handler holds a checked reference rather than a bare `this`, since a call may arrive
    // after the component is gone.
    const engine::Ref<CharacterViewInstaller> self(this);
    view->RegisterRpc(ConfigMethod, *this, [self](const engine::realtime::RemoteCall& call) {
        if (self) {
            self->OnConfigurationMessage(call);
        }
    });
}

void CharacterViewInstaller::Start() {
    // Called for its side effect: it finds the hub and subscribes to the character's death.
    Dependencies();
    _destroyNotInstalled.Dispose();
    const engine::Ref<CharacterViewInstaller> self(this);
    // The callback tests `_installed` when it fires, so a successful install has no need to cancel
    // the timer.
    _destroyNotInstalled = engine::rx::Timer(DestroyNotInstalledSeconds)
                               .Subscribe([self] {
                                   if (self && !self->_installed) {
                                       engine::Objects::Destroy(self->GetGameObject());
                                   }
                               })
                               .AddTo(*this);
    // The test view installs with the ids already in the fields, since SetConfigAndInstall returns
    // early in this mode, and gives one first-aid kit and one grenade.
    if (forceUseTestView) {
        _firstAidCount = 1;
        _firstAidMaxCount = 1;
        _grenadeCount = 1;
        _grenadeMaxCount = 1;
        _isBot = false;
        Install(false, false);
    }
}

void CharacterViewInstaller::OnDestroy() {
    _repeatSendInstall.Dispose();
    _destroyNotInstalled.Dispose();
}

// Looks the hub up on first need and caches it; null means it is not on the object, and the next
// call tries again. The flag keeps repeated calls from adding a second death handler.
Characters::CharacterDependencies* CharacterViewInstaller::Dependencies() {
    if (!_dependencies) {
        if (auto* hub = GetComponent<Characters::CharacterDependencies>()) {
            _dependencies = engine::Ref<Characters::CharacterDependencies>(*hub);
        }
    }
    Characters::CharacterDependencies* hub = _dependencies.Get();
    if (hub != nullptr && !_deathSubscribed) {
        _deathSubscribed = true;
        // A dead character's configuration is of no use to anyone, and resending it would keep a dead
        // copy's owner talking for half a minute.
        const engine::Ref<CharacterViewInstaller> self(this);
        hub->IsDead.Changed += [self](bool dead) {
            if (self && dead) {
                self->StopConfigResends();
            }
        };
    }
    return hub;
}

// The local path. A known skin replaces the whole view map, an unknown skin id keeps the player's
// own map, and the crown is applied last: a skin with hat 5 and a crown ends up with the VIP hat.
void CharacterViewInstaller::SetConfigAndInstall(const Data::BattlePlayer& battlePlayer, bool isBot) {
    if (forceUseTestView) {
        return;
    }
    CharacterViewMap map = battlePlayer.ViewMap;
    if (battlePlayer.SkinId >= 1) {
        const auto& skins = Storages::SkinStorage::Skins();
        const auto skin = std::find_if(skins.begin(), skins.end(),
                                       [&](const auto& s) { return s.Id == battlePlayer.SkinId; });
        if (skin != skins.end()) {
            map = skin->Map;
        }
    }
    bodyId = map.BodyId;
    hatId = map.HatId;
    headId = map.HeadId;
    legsId = map.LegsId;
    if (battlePlayer.Crown) {
        hatId = LoadableHats::VipHatId;
    }

    weaponId = battlePlayer.WeaponId;
    weaponLevel = battlePlayer.WeaponLevel;
    _firstAidCount = battlePlayer.FirstAidCount;
    _firstAidMaxCount = battlePlayer.FirstAidMaxCount;
    _grenadeCount = battlePlayer.GrenadeCount;
    _grenadeMaxCount = battlePlayer.GrenadeMaxCount;
    _isBot = isBot;

    // The starting values have to be set before Install, because the first configuration message
    // it sends reads the current health and armour.
    if (auto* health = GetComponent<Characters::CharacterHealth>()) {
        health->startingHealth = battlePlayer.HealthCount;
        health->startingArmor = battlePlayer.ArmorCount;
        health->Initialize();
    }
    Install(isBot, false);
}

// Accepts the message only from the client controlling this view. The type list has to match the
// arguments of the call in SendConfig and the parameters of SetConfigFromNetwork; a message that
// does not parse is dropped without a log entry.
void CharacterViewInstaller::OnConfigurationMessage(const engine::realtime::RemoteCall& call) {
    engine::realtime::NetworkView* view = _networkView.Get();
    if (view == nullptr) {
        return;
    }
    if (!NetworkPlayer::RemoteCallGuard::IsFromController(call, *view)) {
        return;
    }
    // The wire form of the configuration message, in argument order.
    const auto parsed =
        engine::realtime::NetworkView::ReadArguments<int, int, int, int, int, int, int, int, int, int, int,
                                                     Enums::Team, int, bool, int>(call);
    if (!parsed) {
        return;
    }
    std::apply([this](auto... values) { SetConfigFromNetwork(values...); }, *parsed);
}

// The network path. Every refusal comes before the first write to a field, so a refused message
// changes nothing and a later one can still install. Once installed, the repeated messages are
// ignored.
void CharacterViewInstaller::SetConfigFromNetwork(int hat, int head, int body, int legs, int firstAid,
                                                  int maxFirstAid, int grenadeCount, int grenadeMaxCount,
                                                  int weapon, int weaponLvl, int healthCount,
                                                  Enums::Team team, int armorCount, bool isBot, int id) {
    if (_installed) {
        return;
    }
    if (FindWeapon(weapon) == nullptr ||
        Storages::CatalogueRules::FindLevel(Storages::WeaponStorage::Parameters(), weapon, weaponLvl) ==
            nullptr) {
        engine::Log::Error(
            "[CharacterViewInstaller] SetConfigFromNetwork refused: no weapon {0} at level {1}.", weapon,
            weaponLvl);
        return;
    }
    if (healthCount <= 0) {
        engine::Log::Error("[CharacterViewInstaller] SetConfigFromNetwork refused: health {0}.", healthCount);
        return;
    }
    // The value was read off the wire, where an enum can hold a number that matches none of its
    // names.
    if (team != Enums::Team::None && team != Enums::Team::A && team != Enums::Team::B) {
        engine::Log::Error("[CharacterViewInstaller] SetConfigFromNetwork refused: team {0}.",
                           static_cast<int>(team));
        return;
    }
    // The sender sends -1 for its slot 0; a 0 here would make the copy pass for the local player.
    if (id == 0) {
        id = -1;
    }
    // What passes is -1 or 1 to MaxRosterSlots - 1, since 0 has just been turned into -1.
    if (id < -1 || id >= MaxRosterSlots) {
        engine::Log::Error("[CharacterViewInstaller] SetConfigFromNetwork refused: slot {0}.", id);
        return;
    }

    // The maximum is bounded first because it is the upper limit for the count. A maximum of -2
    // becomes 0 and then a count of 5 becomes 0 too; clamping against a negative limit would be
    // undefined.
    _firstAidMaxCount = std::clamp(maxFirstAid, 0, MaxCarriedCount);
    _firstAidCount = std::clamp(firstAid, 0, _firstAidMaxCount);
    mainPlayer = false;
    hatId = BoundPartId(hat, LoadableHats::Addresses().size());
    headId = BoundPartId(head, LoadableHeads::Addresses().size());
    bodyId = BoundPartId(body, LoadableBodies::Addresses().size());
    legsId = BoundPartId(legs, LoadableLegs::Addresses().size());
    // No ammunition count travels in the message, so the copy's weapon is mounted with infinite
    // ammo.
    infiniteAmmo = true;
    _grenadeMaxCount = std::clamp(grenadeMaxCount, 0, MaxCarriedCount);
    _grenadeCount = std::clamp(grenadeCount, 0, _grenadeMaxCount);
    weaponId = weapon;
    weaponLevel = weaponLvl;
    _isBot = isBot;

    Characters::CharacterDependencies* hub = Dependencies();
    if (hub == nullptr) {
        // Before this component started; a later resend installs.
        _dependenciesNullReceived = true;
        return;
    }
    hub->team = team;
    hub->isBot = isBot;
    hub->Id = id;

    if (auto* health = GetComponent<Characters::CharacterHealth>()) {
        // The owner's health and armour at sending time are the copy's full values. Initialize writes
        // them as the current ones; writing the health before it would make that write no change, and
        // the percent (and the bar) would never hear of it.
        health->startingHealth = std::min(healthCount, MaxHealth());
        health->startingArmor = std::clamp(armorCount, 0, MaxArmor());
        health->SetHpBarColor();
        health->Initialize();
    }
    Install(isBot, true);
    if (Managers::ActiveCharactersManager::instance) {
        Managers::ActiveCharactersManager::instance->OnPlayerInstalled(team);
    }
}

// Runs once: the flag is raised before any work, so a call made while parts are being installed
// returns at once. It reads the id, weapon and count fields, which therefore must be filled
// beforehand.
void CharacterViewInstaller::Install(bool isBot, bool isNetworkPlayer) {
    if (_installed) {
        return;
    }
    _installed = true;
    Characters::CharacterDependencies* hub = Dependencies();
    if (hub != nullptr) {
        hub->isBot = isBot;
        hub->isNetworkPlayer = isNetworkPlayer;
    }

    // The part's concrete class decides which id it gets. An unknown class is logged and skipped
    // without stopping the loop, so a new kind of part needs its own branch here.
    for (ICharacterViewPart* part : GetGameObject().GetComponentsInChildren<ICharacterViewPart>(true)) {
        int id = -1;
        if (dynamic_cast<CharacterViewBody*>(part) != nullptr) {
            id = bodyId;
        } else if (dynamic_cast<CharacterViewHat*>(part) != nullptr) {
            id = hatId;
        } else if (dynamic_cast<CharacterViewHead*>(part) != nullptr) {
            id = headId;
        } else if (dynamic_cast<CharacterViewLegs*>(part) != nullptr) {
            id = legsId;
        } else {
            engine::Log::Error("[CharacterViewInstaller] Unknown type {0}", TypeNameOf(*part));
            continue;
        }
        if (id >= 0) {
            // Ids count from 1 and list positions from 0: id 1 installs index 0, and id 0 is
            // passed on as -1. A negative id leaves the holder untouched.
            part->Install(id - 1);
        }
    }

    if (installWeapon) {
        if (auto* mount = GetGameObject().GetComponentInChildren<Characters::WeaponMountPoint>(true)) {
            mount->InstallWeapon(weaponId, weaponLevel, mainPlayer, infiniteAmmo);
        }
        const Storages::WeaponStorage::Weapon* weapon = FindWeapon(weaponId);
        // The aiming type is written only when both the hub and the catalogue entry exist;
        // otherwise the hub keeps the value it had.
        if (hub != nullptr && weapon != nullptr) {
            hub->aimingType = weapon->AimingType;
        } else if (weapon == nullptr) {
            engine::Log::Error(
                "[CharacterViewInstaller] No weapon {0} in the catalogue; default aiming kept.", weaponId);
        }
    }

    if (applyRationAfterInstall) {
        GetTransform().SetEulerAngles(rotation);
    }
    // Comes after the parts and the weapon so that renderers they have already added get the
    // outline width too.
    if (applyCustomOutline) {
        for (engine::Renderer* renderer : GetGameObject().GetComponentsInChildren<engine::Renderer>(true)) {
            for (const auto& material : renderer->GetMaterials()) {
                if (material) {
                    material->SetFloat("_OutlineWidth", outline);
                }
            }
        }
    }

    if (auto* health = GetComponent<Characters::CharacterHealth>()) {
        // The maximum goes in before the current count, so anything reacting to the count's change
        // finds the matching limit.
        health->maxFirstAidCount = _firstAidMaxCount;
        health->CurrentFirstAidCount.SetValue(_firstAidCount);
        health->Initialize();
    }
    if (auto* grenade = GetComponent<Characters::CharacterGrenade>()) {
        grenade->maxGrenadeCount = _grenadeMaxCount;
        grenade->CurrentGrenadeCount.SetValue(_grenadeCount);
    }
    // Network copies get here as well; the ownership test in SendConfig keeps them silent.
    SendConfigForOthers();
}

// Sends once immediately and then ConfigResendCount more times, so a count of 10 would make 11
// messages. The repeats serve receivers that could not install from an earlier one.
void CharacterViewInstaller::SendConfigForOthers() {
    if (!Managers::GameState::IsOnlineBattle()) {
        return;
    }
    const Characters::CharacterDependencies* hub = Dependencies();
    // For a character already dead the change signal that stops the resends has passed, so they
    // must not start.
    if (hub != nullptr && hub->IsDead.Value()) {
        return;
    }
    SendConfig();
    const engine::Ref<CharacterViewInstaller> self(this);
    engine::rx::Interval(ConfigResendSeconds)
        .Take(ConfigResendCount)
        .Subscribe([self] {
            if (self) {
                self->SendConfig();
            }
        })
        .AddTo(_repeatSendInstall);
}

void CharacterViewInstaller::StopConfigResends() {
    // Clear ends the running resends but leaves the container usable for a later subscription,
    // unlike the Dispose in OnDestroy.
    _repeatSendInstall.Clear();
}

// Health and armour are read anew for each message, so a late receiver gets the present values,
// while kits and grenades come from this component's fields. With no health component 0 is sent,
// which receivers refuse.
void CharacterViewInstaller::SendConfig() {
    const Characters::CharacterDependencies* hub = _dependencies.Get();
    engine::realtime::NetworkView* view = _networkView.Get();
    if (hub == nullptr || view == nullptr || !hub->IsMine()) {
        return;
    }
    const auto* health = GetComponent<Characters::CharacterHealth>();
    const int currentHealth = health != nullptr ? health->CurrentHealth.Value() : 0;
    const int currentArmor = health != nullptr ? health->CurrentArmor.Value() : 0;
    // The argument order is the message format. Slot 0 goes out as -1 and other slots unchanged,
    // so 3 stays 3.
    view->Rpc(ConfigMethod, engine::realtime::RpcTarget::Others, hatId, headId, bodyId, legsId,
              _firstAidCount, _firstAidMaxCount, _grenadeCount, _grenadeMaxCount, weaponId, weaponLevel,
              currentHealth, hub->team, currentArmor, _isBot, hub->Id == 0 ? -1 : hub->Id);
}

}  // namespace Script::CharacterView
