#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/profile/records/CharacterEquipmentDto.h"
#include "game/profile/records/CharacterSoldierDto.h"
#include "game/profile/records/CharacterWeaponDto.h"
#include "game/profile/records/RecordJson.h"
#include "game/profile/records/Talents.h"

namespace Script::Profile {

// One character of the player's profile; a profile holds one per fraction the player has opened.
// The lists and the talents are absent when the answer leaves them out: the mirror's queries treat an
// absent list as holding nothing.
struct Character {
    int32_t fraction = 0;  // an Enums::Fraction value
    int32_t level = 0;
    int32_t maxBuyedLevel = 0;
    std::string id{};
    int32_t selectedWeapon = 0;                         // carried by the wire format; nothing reads it
    std::optional<std::vector<int32_t>> weaponsList{};  // carried by the wire format; nothing reads it
    std::optional<Talents> talents{};
    bool isSelected = false;
    std::optional<std::vector<CharacterWeaponDto>> weapons{};
    std::optional<std::vector<CharacterEquipmentDto>> equipment{};
    std::optional<std::vector<CharacterSoldierDto>> soldiers{};
    int32_t selectedSoldierId = 0;
    int32_t selectedWeaponId = 0;
    int32_t selectedAidId = 0;
    int32_t selectedGrenadeId = 0;
    int32_t selectedArmorId = 0;

    friend bool operator==(const Character&, const Character&) = default;

    template <class Self, class Field>
    static void Fields(Self& self, Field&& field) {
        field("fraction", self.fraction);
        field("level", self.level);
        field("maxBuyedLevel", self.maxBuyedLevel);
        field("id", self.id);
        field("selectedWeapon", self.selectedWeapon);
        field("weaponsList", self.weaponsList);
        field("talents", self.talents);
        field("isSelected", self.isSelected);
        field("weapons", self.weapons);
        field("equipment", self.equipment);
        field("soldiers", self.soldiers);
        field("selectedSoldierId", self.selectedSoldierId);
        field("selectedWeaponId", self.selectedWeaponId);
        field("selectedAidId", self.selectedAidId);
        field("selectedGrenadeId", self.selectedGrenadeId);
        field("selectedArmorId", self.selectedArmorId);
    }
};

template <class Json>
void to_json(Json& json, const Character& record) {
    RecordJson::WriteRecord(json, record);
}
template <class Json>
void from_json(const Json& json, Character& record) {
    RecordJson::ReadRecord(json, record);
}

}  // namespace Script::Profile
