/*
 * Builds character loadouts: the player's from saved profile data joined with catalogue rows, a
 * bot's mostly from random draws. Both Create methods read no field of the object they are called
 * on; each returns a fresh loadout and writes one extra result through a reference. The health
 * written by CreateMainPlayer fits the mainPlayerHp that CreateAiPlayer takes, so the player has
 * to be built first if bots are to be scaled to it. The file-local helpers turn missing profile
 * entries or catalogue rows into defaults instead of failing.
 */
#include "game/battle/flow/BattlePlayer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Random.h"
#include "game/data/catalogue/ArmorStorage.h"
#include "game/data/catalogue/CharacterStorage.h"
#include "game/data/catalogue/CharacterViewMaps.h"
#include "game/data/catalogue/WeaponViewMap.h"
#include "game/data/prefs/ProjectPrefsV2.h"

namespace Script::Data {

BattlePlayer::BattlePlayer(int id, CharacterView::CharacterViewMap viewMap, int level, int armorCount,
                           int weaponId, int weaponLevel, int firstAidCount, int firstAidMaxCount,
                           int grenadeCount, int grenadeMaxCount, int healthCount, int skinId, bool crown)
    : Id(id),
      ViewMap(viewMap),
      Level(level),
      ArmorCount(armorCount),
      WeaponId(weaponId),
      WeaponLevel(weaponLevel),
      FirstAidCount(firstAidCount),
      FirstAidMaxCount(firstAidMaxCount),
      GrenadeCount(grenadeCount),
      GrenadeMaxCount(grenadeMaxCount),
      HealthCount(healthCount),
      SkinId(skinId),
      Crown(crown) {}

namespace {

using Utils::ProjectPrefsV2;

// Health of a soldier that is missing from the catalogue.
constexpr int DefaultHealth = 700;

// Returns a pointer into the list itself, not a copy, so it holds only while that list is neither
// changed nor replaced. An unset list and an unknown id both give null.
template <class Dto>
const Dto* FindById(const std::optional<std::vector<Dto>>& list, int id) {
    if (!list) {
        return nullptr;
    }
    const auto it = std::ranges::find_if(*list, [id](const Dto& entry) { return entry.id == id; });
    return it == list->end() ? nullptr : &*it;
}

int SoldierHealth(const Profile::CharacterSoldierDto* soldier) {
    if (soldier == nullptr) {
        return DefaultHealth;
    }
    // A row must match both id and level; a soldier whose level has no row gets the same default
    // as a missing soldier.
    const auto& rows = Storages::CharacterStorage::Parameters();
    const auto row = std::ranges::find_if(rows, [soldier](const auto& parameter) {
        return parameter.Id == soldier->id && parameter.Level == soldier->level;
    });
    return row == rows.end() ? DefaultHealth : row->Hp;
}

int ArmorProtection() {
    const auto& equipment = ProjectPrefsV2::Character::Equipment();
    const int armorId = ProjectPrefsV2::Character::SelectedArmorId();
    // Stays 0 when the selected armour is not among the equipment; protection then depends on the
    // catalogue having a level 0 row for it, and is 0 without one.
    int level = 0;
    if (equipment) {
        const auto it =
            std::ranges::find_if(*equipment, [armorId](const Profile::CharacterEquipmentDto& entry) {
                return entry.type == Profile::CharacterEquipmentType::Armor && entry.id == armorId;
            });
        if (it != equipment->end()) {
            level = it->level;
        }
    }
    // Armour protects only in the fights it was scheduled for.
    if (ProjectPrefsV2::Character::ArmorCount() == 0) {
        return 0;
    }
    const auto& rows = Storages::ArmorStorage::Parameters();
    const auto row = std::ranges::find_if(rows, [armorId, level](const auto& parameter) {
        return parameter.Id == armorId && parameter.Level == level;
    });
    return row == rows.end() ? 0 : row->ProtectionValue;
}

// The soldier's position among its fraction's level-1 rows ordered by id; 0 when it is not among them.
int SoldierIndexInFraction(Enums::Fraction fraction, int soldierId) {
    std::vector<int> ids;
    for (const auto& row : Storages::CharacterStorage::Parameters()) {
        // Rows repeat a soldier per level, so keeping level 1 alone stops higher levels from
        // shifting the index.
        if (row.Fraction == static_cast<int32_t>(fraction) && row.Level == 1) {
            ids.push_back(row.Id);
        }
    }
    std::ranges::sort(ids);
    const auto it = std::ranges::find(ids, soldierId);
    // With sorted ids 4, 7 and 9, soldier 7 gets index 1.
    return it == ids.end() ? 0 : static_cast<int>(it - ids.begin());
}

// A real draw in [0, 101), for the equipment chances.
float PercentDraw() {
    return engine::Random::Range(0.f, 101.f);
}

}  // namespace

BattlePlayer BattlePlayer::CreateMainPlayer(int id, int& playerHp, int skinId) const {
    const int soldierId = ProjectPrefsV2::Character::SelectedSoldierId();
    const Profile::CharacterSoldierDto* soldier = FindById(ProjectPrefsV2::Character::Soldiers(), soldierId);
    playerHp = SoldierHealth(soldier);

    const int weaponId = ProjectPrefsV2::Character::SelectedWeaponId();
    const Profile::CharacterWeaponDto* weapon = FindById(ProjectPrefsV2::Character::Weapons(), weaponId);
    // A selected weapon that is missing from the profile list still goes into the loadout, at
    // level 1.
    const int weaponLevel = weapon == nullptr ? 1 : weapon->level;

    const Enums::Fraction fraction = ProjectPrefsV2::Character::Fraction();
    // The soldier's index is passed where the view lookup takes its level, so the look follows the
    // chosen soldier and not the player's level.
    const CharacterView::CharacterViewMap viewMap =
        CharacterView::CharacterViewMaps::GetViewMapOfFractionForLevel(
            fraction, SoldierIndexInFraction(fraction, soldierId));

    return BattlePlayer(id, viewMap, ProjectPrefsV2::Character::Level(), ArmorProtection(), weaponId,
                        weaponLevel, ProjectPrefsV2::Character::AidCount(),
                        ProjectPrefsV2::Character::AidMaxCount(), ProjectPrefsV2::Character::GrenadeCount(),
                        ProjectPrefsV2::Character::GrenadeMaxCount(), playerHp, skinId,
                        ProjectPrefsV2::Player::IsCrownEquiped());
}

BattlePlayer BattlePlayer::CreateAiPlayer(int id, int mainPlayerHp, bool vipAllowed, bool& isVip,
                                          int skinId) const {
    const int playerLevel = ProjectPrefsV2::Player::Level();

    Enums::Fraction fraction = Enums::Fraction::Germany;
    int32_t level = 0;
    const CharacterView::CharacterViewMap viewMap =
        CharacterView::CharacterViewMaps::GetRandomViewMapBalancedToPlayer(fraction, level);

    // The integer draw excludes its upper bound and gives 0 to 100. At player level 10 the values
    // 0 to 19 win, about 20%; from level 51 on each draw wins. When VIPs are not allowed, no
    // number is drawn.
    isVip = vipAllowed && engine::Random::Range(0, 101) < 2 * playerLevel;

    int armor = 0;
    // From player level 3 on, one bot in three wears armour. The row is drawn evenly from the
    // whole catalogue, whatever its level, which requires at least one row.
    if (playerLevel >= 3 && engine::Random::Range(0, 3) == 2) {
        const auto& rows = Storages::ArmorStorage::Parameters();
        armor = rows[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(rows.size())))]
                    .ProtectionValue;
    }

    // Uses the same fraction variable that was handed to the view draw, so this has to come after
    // it.
    const int weaponId = CharacterView::WeaponViewMap::GetRandomWeapon(fraction);
    const int weaponLevel = engine::Random::Range(1, 5);
    // A draw above 40 out of 101 succeeds about 60% of the time.
    const int firstAid = playerLevel >= 4 && PercentDraw() > 40.f ? 1 : 0;
    const int grenades = playerLevel >= 2 && PercentDraw() > 40.f ? 1 : 0;
    // The factor runs from -2 to 1, so a player with 700 health meets bots with 500, 600, 700 or
    // 800.
    const int health = mainPlayerHp + 100 * engine::Random::Range(-2, 2);

    // Kit and grenade counts are passed twice, as current and as maximum, so a bot starts with
    // full stocks.
    return BattlePlayer(id, viewMap, level, armor, weaponId, weaponLevel, firstAid, firstAid, grenades,
                        grenades, health, skinId, isVip);
}

}  // namespace Script::Data
